#pragma once
// The bytes of the simulatelocation service: set is a 32-bit big-endian 0,
// then latitude and longitude, each a 32-bit big-endian length and decimal
// text; reset is a 32-bit big-endian 1. The service never answers.
#include <optional>
#include <string>
#include <utility>

namespace deviceusb {

// Decimal text that reads back as the same double, with at least 8 decimals
// and never an exponent (the device parses plain decimals).
std::string coordinateText(double degrees);

// `position` (latitude, longitude) empty means a reset.
std::string locationCommand(const std::optional<std::pair<double, double>>& position);

}  // namespace deviceusb
