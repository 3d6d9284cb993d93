// GS: the shared helpers, reachable through the global state as the screens expect.
#include "state/bezier.h"
#include "state/format_number.h"
#include "state/gs.h"

std::string GS::FormatNumber(int64_t num) { return ::FormatNumber(num); }

platform::Color GS::HexToColor(std::string_view hex) const { return ::HexToColor(hex, &log()); }

platform::Vec3 GS::CalculateBezierPoint(float t, platform::Vec3 p0, platform::Vec3 p1, platform::Vec3 p2,
                                        platform::Vec3 p3) {
  return ::CalculateBezierPoint(t, p0, p1, p2, p3);
}

std::vector<platform::Vec3> GS::AddCurve(const std::vector<platform::Vec3>& points, int segmentsCount) {
  return ::AddCurve(points, segmentsCount);
}
