/*
 * Turns plist answers from a device into plain values. parsePlist owns the parsed bytes, and
 * stringNode and boolNode check a node's type before reading it. The higher readers (pair record
 * HostID, image lookup, mount and Developer Mode replies) find dictionary members through member,
 * which yields null for anything that is not a dictionary. Each reader returns a copy, so the
 * plist can be freed right after.
 */
#include "device_answers.hpp"

#include <cstdlib>
#include <limits>

namespace deviceusb {
namespace {

// Null for a null or non-dictionary node, so lookups on bad input fall through to the type checks
// in stringNode and boolNode and end as "absent".
plist_t member(plist_t dict, const char* key) {
    return dict && plist_get_node_type(dict) == PLIST_DICT ? plist_dict_get_item(dict, key) : nullptr;
}

}  // namespace

PlistHandle parsePlist(std::string_view bytes) {
    // Empty input yields null without parsing, and so does input whose size does not fit
    // plist_from_memory's 32-bit length.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return nullptr;
    plist_t root = nullptr;
    // A parse failure leaves root null, so the handle comes back empty.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    return PlistHandle(root);
}

std::optional<std::string> stringNode(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // Not plist_get_string_val: it asserts, ending the process, on a string
    // holding a NUL, which a device can send.
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    // A string node with no text reads as an empty string, not as absent.
    if (!text) return std::string();
    const std::string_view view(text, static_cast<std::size_t>(length));
    // Cuts at the first NUL, so "ab\0c" gives "ab". With no NUL, find returns npos and substr
    // keeps the whole view.
    return std::string(view.substr(0, view.find('\0')));
}

std::optional<bool> boolNode(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

std::string dictString(plist_t dict, const char* key) { return stringNode(member(dict, key)).value_or(""); }

std::optional<std::string> pairRecordHostId(plist_t record) {
    std::optional<std::string> id = stringNode(member(record, "HostID"));
    // An empty HostID counts as none, so openSession reports the device as unpaired instead of
    // sending an empty id.
    if (id && id->empty()) return std::nullopt;
    return id;
}

bool imageMounted(plist_t lookup) {
    // Either sign counts as mounted: ImagePresent true, or a non-empty ImageSignature array. An
    // empty array or a missing member means not mounted.
    if (boolNode(member(lookup, "ImagePresent")).value_or(false)) return true;
    plist_t signatures = member(lookup, "ImageSignature");
    return signatures && plist_get_node_type(signatures) == PLIST_ARRAY && plist_array_get_size(signatures) > 0;
}

std::string mountRefusal(plist_t result) {
    // Only a Status of "Complete" is success; anything else, including a null result, is a
    // refusal.
    if (dictString(result, "Status") == "Complete") return {};
    std::string why = dictString(result, "DetailedError");
    // DetailedError is preferred, and Error is used only when the detailed text is empty.
    if (why.empty()) why = dictString(result, "Error");
    return "The device refused the developer disk image" + (why.empty() ? std::string() : ": " + why);
}

std::string amfiRefusal(plist_t reply) {
    // Only a boolean success of true counts as success. A missing or non-boolean member is a
    // refusal, carrying the device's Error text when there is one.
    if (boolNode(member(reply, "success")).value_or(false)) return {};
    const std::string error = dictString(reply, "Error");
    return error.empty() ? "The device refused" : error;
}

}  // namespace deviceusb
