/*
 * Builds the simulatelocation message. It starts with a big-endian 32-bit command word; a set then
 * adds each coordinate as a length-prefixed decimal text in fixed notation with at least 8
 * decimals.
 */
#include "location_command.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace deviceusb {
namespace {

// Most significant byte first, so 1 becomes 00 00 00 01.
void appendBigEndian(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

}  // namespace

std::string coordinateText(double degrees) {
    if (!std::isfinite(degrees)) degrees = 0;  // the device cannot read "nan" or "inf"
    // Fixed notation of a large double is long (1e300 has 301 digits before the point), so the
    // buffer is generous. If to_chars fails, the text starts empty.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    const auto dot = text.find('.');
    // For 51.5 the text "51.5" has 1 decimal and gets seven zeros, giving "51.50000000". For 3, a
    // dot is added first, giving "3.00000000". Texts with more decimals are kept as they are.
    std::size_t decimals = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (dot == std::string::npos) text.push_back('.');
    for (; decimals < 8; ++decimals) text.push_back('0');
    return text;
}

std::string locationCommand(const std::optional<std::pair<double, double>>& position) {
    std::string out;
    // 0 for a set, 1 for a reset; a reset carries nothing more.
    appendBigEndian(out, position ? 0 : 1);
    if (!position) return out;
    for (double v : {position->first, position->second}) {
        const std::string text = coordinateText(v);
        appendBigEndian(out, static_cast<std::uint32_t>(text.size()));
        out += text;
    }
    return out;
}

}  // namespace deviceusb
