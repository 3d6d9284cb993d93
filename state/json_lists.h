// Reading lists out of stored records without ever throwing: a field that is
// not an array keeps the default list; elements of the wrong kind are skipped.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/json.h"

// json[name] as a list of whole numbers that fit 64 bits.
inline void readIntList(const platform::Json& json, const char* name, std::vector<int64_t>& out) {
  const auto it = json.find(name);
  if (it == json.end() || !it->is_array()) return;
  std::vector<int64_t> values;
  for (const auto& element : *it) {
    if (element.is_number_unsigned()) {
      const auto u = element.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        values.push_back(static_cast<int64_t>(u));
    } else if (element.is_number_integer()) {
      values.push_back(element.get<int64_t>());
    }
  }
  out = std::move(values);
}

// json[name] as a list of records; `make(element)` builds one from an object
// (without throwing). Elements that are not objects are skipped.
template <class T, class Make>
void readRecordList(const platform::Json& json, const char* name, std::vector<T>& out, Make make) {
  const auto it = json.find(name);
  if (it == json.end() || !it->is_array()) return;
  std::vector<T> values;
  for (const auto& element : *it) {
    if (element.is_object()) values.push_back(make(element));
  }
  out = std::move(values);
}
