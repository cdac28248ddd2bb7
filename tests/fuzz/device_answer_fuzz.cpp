// What a device (or usbmuxd for it) sends the USB library: any bytes as a
// plist, read by every reader the library has, and the texts it keeps going
// out as a device record. Nothing may crash, and the record must stay JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device_answers.hpp"
#include "device_vocabulary.hpp"

namespace {

void readAll(plist_t node) {
    (void)deviceusb::stringNode(node);
    (void)deviceusb::boolNode(node);
    (void)deviceusb::pairRecordHostId(node);
    (void)deviceusb::imageMounted(node);
    (void)deviceusb::mountRefusal(node);
    (void)deviceusb::amfiRefusal(node);
    // A lockdownd GetValue answer holds the value under "Value"; device facts are its texts.
    devicecommon::DeviceFacts facts;
    facts.udid = deviceusb::dictString(node, "UniqueDeviceID");
    facts.name = deviceusb::stringNode(node).value_or(deviceusb::dictString(node, "DeviceName"));
    facts.productType = deviceusb::dictString(node, "ProductType");
    facts.productVersion = deviceusb::dictString(node, "ProductVersion");
    const std::string text = devicecommon::jsonText(devicecommon::deviceRecord(facts));
    (void)nlohmann::json::parse(text);  // throws (and fails the run) unless the text is JSON
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    deviceusb::PlistHandle root = deviceusb::parsePlist({reinterpret_cast<const char*>(data), size});
    readAll(root.get());
    // One level down as well: answers nest their members in dictionaries and lists.
    if (root && plist_get_node_type(root.get()) == PLIST_DICT) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root.get(), &it);
        for (;;) {
            // Values only: reading a key that holds a NUL trips an assertion in libplist,
            // and no reader of ours walks a device's keys.
            plist_t value = nullptr;
            plist_dict_next_item(root.get(), it, nullptr, &value);
            if (!value) break;
            readAll(value);
        }
        std::free(it);
    } else if (root && plist_get_node_type(root.get()) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(root.get()); ++i) readAll(plist_array_get_item(root.get(), i));
    }
    return 0;
}
