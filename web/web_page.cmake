# The page: thola.js and thola.wasm from app/web_main.cpp, and beside them the page's files,
# its assets in two packs (what the splash and the lobby need first, the rest after) and
# the service worker's list, assembled in ${CMAKE_BINARY_DIR}/page by tools/web_pack.mjs.
# The assets are drawn by the desktop build's tool first: THOLA_WEB_ASSETS names its folder.
# It may still be being drawn while the program compiles (test.sh builds both at once): only
# the packing step needs it.
set(THOLA_WEB_ASSETS "" CACHE PATH "The assets folder of a desktop build (make_assets' output)")
if(NOT THOLA_WEB_ASSETS)
  message(FATAL_ERROR "The web build needs -DTHOLA_WEB_ASSETS=<a desktop build's assets folder>")
endif()

# A page cannot open a library at run time: libjpeg and libcrypto are linked in.
target_link_libraries(thola_platform PUBLIC JPEG::JPEG)
target_link_libraries(thola_services PUBLIC OpenSSL::Crypto)

add_executable(thola_web app/web_main.cpp)
target_link_libraries(thola_web PRIVATE thola_app)
set_target_properties(thola_web PROPERTIES OUTPUT_NAME thola SUFFIX .js
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/thola_page.js;${CMAKE_SOURCE_DIR}/web/thola_library.js")
target_link_options(thola_web PRIVATE
  -sENVIRONMENT=web
  # Optimised for size at link time too: the program is most of what a first visit downloads.
  -Os
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sMIN_WEBGL_VERSION=1
  --js-library ${CMAKE_SOURCE_DIR}/web/thola_library.js
  --pre-js ${CMAKE_SOURCE_DIR}/web/thola_page.js)

file(GLOB THOLA_WEB_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
  ${CMAKE_SOURCE_DIR}/web/*.json ${CMAKE_SOURCE_DIR}/web/*.webmanifest ${CMAKE_SOURCE_DIR}/web/*.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/page/.stamp
  COMMAND node ${CMAKE_SOURCE_DIR}/tools/web_pack.mjs --web ${CMAKE_SOURCE_DIR}/web --assets ${THOLA_WEB_ASSETS}
    --program $<TARGET_FILE_DIR:thola_web> --out ${CMAKE_BINARY_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page/.stamp
  DEPENDS thola_web ${THOLA_WEB_FILES} ${CMAKE_SOURCE_DIR}/tools/web_pack.mjs ${THOLA_WEB_ASSETS}/.stamp
  COMMENT "Assembling the web page")
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page/.stamp)

if(THOLA_TESTS)
  include(web/web_node_tests.cmake)
endif()
