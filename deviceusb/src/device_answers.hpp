#pragma once
// Reading what a device (or usbmuxd on its behalf) sends back: lockdownd
// values, the pair record, and the answers of the image mounter and the
// Developer Mode service. A broken or hostile device may send any plist, so
// every reader checks node types and treats anything unexpected as "no" or as
// a refusal; none keeps a pointer into the plist it was given.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <plist/plist.h>

namespace deviceusb {

struct PlistDeleter {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// XML or binary plist bytes; null when they are neither.
PlistHandle parsePlist(std::string_view bytes);

// A string node's text (a NUL inside ends it), or nothing for any other node.
std::optional<std::string> stringNode(plist_t node);
std::optional<bool> boolNode(plist_t node);
// The text of `key` in a dictionary; "" when `dict` is not one or the member is not text.
std::string dictString(plist_t dict, const char* key);

// The HostID of a pair record, the one member a session needs.
std::optional<std::string> pairRecordHostId(plist_t record);
// The image mounter's answer to LookupImage: a developer image is mounted.
bool imageMounted(plist_t lookup);
// The image mounter's answer to MountImage: "" once mounted, else why not.
std::string mountRefusal(plist_t result);
// The Developer Mode service's answer to an action: "" on success, else why not.
std::string amfiRefusal(plist_t reply);

}  // namespace deviceusb
