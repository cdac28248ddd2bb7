/*
 * Parses scenario JSON into a Scenario and its device specs, rejecting anything malformed with one
 * message that names the offending member by its path. Each read function wraps its object in an
 * ObjectReader, reads every known key with the struct's default as the fallback, then calls
 * finish() to refuse any key it never asked for. Failures are thrown as Invalid and caught only in
 * parseScenario, which prefixes the source and returns the text in ScenarioLoad instead of a
 * scenario. loadScenarioFile reads the file first and reports read errors in the same form.
 */
#include "scenario.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace devicesim {
namespace {

using nlohmann::json;

// Thrown for text that is valid JSON but breaks the scenario format; parseScenario turns it into
// an error text.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one JSON object, naming the offending member by its path, and refuses
// members it does not know so that a misspelt key is not silently ignored.
class ObjectReader {
public:
    // Keeps a reference to value, so the json must outlive the reader.
    ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) throw Invalid(label() + " must be an object");
    }

    const json* find(const char* key) {
        // The key is recorded even when it is absent, so every key that is looked up counts as
        // known to finish().
        seen_.insert(key);
        auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }

    // A member path for messages: path "devices[0].pairing" and key "promptMs" give
    // "devices[0].pairing.promptMs"; at the root it is the key alone.
    std::string member(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

    std::string text(const char* key, std::string fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (!v->is_string()) throw Invalid(member(key) + " must be a string");
        return v->get<std::string>();
    }

    // contains is checked first because text() would otherwise fall back to "" silently; a present
    // but empty string is refused as well.
    std::string requiredText(const char* key) {
        if (!value_.contains(key)) throw Invalid(member(key) + " is required");
        std::string s = text(key, "");
        if (s.empty()) throw Invalid(member(key) + " must not be empty");
        return s;
    }

    bool flag(const char* key, bool fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (!v->is_boolean()) throw Invalid(member(key) + " must be true or false");
        return v->get<bool>();
    }

    double millis(const char* key, double fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        return millisValue(*v, member(key));
    }

    // Absent keeps the fallback; null means "never".
    std::optional<double> optionalMillis(const char* key, std::optional<double> fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (v->is_null()) return std::nullopt;
        return millisValue(*v, member(key));
    }

    // Only JSON integers pass, so 2.5 and "3" are refused. The bounds are compared as doubles
    // before get<int>, so a value beyond the range of int is refused instead of being converted.
    int count(const char* key, int fallback, int min, int max) {
        const json* v = find(key);
        if (!v) return fallback;
        if (!v->is_number_integer() || v->get<double>() < min || v->get<double>() > max)
            throw Invalid(member(key) + " must be a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
        return v->get<int>();
    }

    template <class E>
    E choice(const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> options) {
        const json* v = find(key);
        if (!v) return fallback;
        if (v->is_string()) {
            for (const auto& [name, value] : options)
                if (v->get<std::string>() == name) return value;
        }
        std::string names;
        // Builds the list quoted and comma-separated, for example "success", "fail", "none".
        for (const auto& option : options) names += std::string(names.empty() ? "" : ", ") + "\"" + option.first + "\"";
        throw Invalid(member(key) + " must be one of " + names);
    }

    // Must run after the last lookup: a key that is looked up only afterwards would already have
    // been reported as unknown.
    void finish() const {
        for (const auto& [key, unused] : value_.items())
            if (!seen_.count(key)) throw Invalid(member(key.c_str()) + " is not a known key");
    }

    // Used only when the value is not an object; at the root the message reads "the scenario must
    // be an object".
    std::string label() const { return path_.empty() ? "the scenario" : path_; }

private:
    // Integers and fractions are both accepted and 0 is allowed; a negative or infinite number, or
    // any value that is not a number, is refused.
    static double millisValue(const json& v, const std::string& where) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
            throw Invalid(where + " must be a number of milliseconds (0 or more)");
        return v.get<double>();
    }

    const json& value_;
    std::string path_;
    std::set<std::string> seen_;
};

// Each field starts from PairingSpec's default, so {"outcome":"deny"} keeps promptMs 300 and
// answerMs 1500.
PairingSpec readPairing(const json& v, const std::string& path) {
    ObjectReader r(v, path);
    PairingSpec p;
    p.promptMs = r.millis("promptMs", p.promptMs);
    p.needsUnlockMs = r.millis("needsUnlockMs", p.needsUnlockMs);
    p.answerMs = r.millis("answerMs", p.answerMs);
    p.outcome = r.choice("outcome", p.outcome,
                         {{"trust", PairingOutcome::Trust},
                          {"deny", PairingOutcome::Deny},
                          {"timeout", PairingOutcome::Timeout},
                          {"fail", PairingOutcome::Fail},
                          {"none", PairingOutcome::None}});
    p.error = r.text("error", p.error);
    r.finish();
    return p;
}

DeveloperModeSpec readDeveloperMode(const json& v, const std::string& path) {
    ObjectReader r(v, path);
    DeveloperModeSpec d;
    d.revealFails = r.flag("revealFails", d.revealFails);
    // Here null switches the simulated manual enable off, while an absent key keeps the 4000 ms
    // default.
    d.manualEnableAfterMs = r.optionalMillis("manualEnableAfterMs", d.manualEnableAfterMs);
    d.restartDetachMs = r.millis("restartDetachMs", d.restartDetachMs);
    d.restartMs = r.millis("restartMs", d.restartMs);
    d.failDelayMs = r.millis("failDelayMs", d.failDelayMs);
    r.finish();
    return d;
}

ConnectionSpec readConnection(const json& v, const std::string& path) {
    ObjectReader r(v, path);
    ConnectionSpec c;
    c.outcome = r.choice("outcome", c.outcome,
                         {{"success", ConnectOutcome::Success},
                          {"fail", ConnectOutcome::Fail},
                          {"none", ConnectOutcome::None}});
    c.error = r.text("error", c.error);
    c.diskImage = r.choice("diskImage", c.diskImage,
                           {{"mounted", DiskImage::Mounted},
                            {"cached", DiskImage::Cached},
                            {"download", DiskImage::Download}});
    c.stepMs = r.millis("stepMs", c.stepMs);
    // Limited to 1 through 100, so 0 or 101 throws.
    c.downloadSteps = r.count("downloadSteps", c.downloadSteps, 1, 100);
    // The default is empty, so an absent key and null both mean the device is never detached after
    // connecting.
    c.detachAfterConnectMs = r.optionalMillis("detachAfterConnectMs", c.detachAfterConnectMs);
    r.finish();
    return c;
}

LocationSpec readLocation(const json& v, const std::string& path) {
    ObjectReader r(v, path);
    LocationSpec l;
    l.fail = r.flag("fail", l.fail);
    l.error = r.text("error", l.error);
    r.finish();
    return l;
}

// Steps are kept in file order; nothing here sorts them by atMs.
std::vector<TimelineStep> readTimeline(const json& v, const std::string& path) {
    if (!v.is_array()) throw Invalid(path + " must be a list");
    std::vector<TimelineStep> steps;
    for (std::size_t i = 0; i < v.size(); ++i) {
        ObjectReader r(v[i], path + "[" + std::to_string(i) + "]");
        TimelineStep s;
        // atMs and action are required, unlike most keys, so their presence is checked before the
        // readers, which would otherwise fall back silently.
        if (!v[i].contains("atMs")) throw Invalid(r.member("atMs") + " is required");
        s.atMs = r.millis("atMs", 0);
        if (!v[i].contains("action")) throw Invalid(r.member("action") + " is required");
        s.action = r.choice("action", s.action, {{"attach", TimelineAction::Attach}, {"detach", TimelineAction::Detach}});
        r.finish();
        steps.push_back(s);
    }
    return steps;
}

// Hexadecimal digits, two per byte, spaces between pairs allowed.
std::string hexBytes(const json& v, const std::string& where) {
    // Every rejection gives the same message, which includes a sample of the expected form.
    const auto bad = [&] { return Invalid(where + " must be hexadecimal bytes, such as \"4d79 ff 50\""); };
    if (!v.is_string()) throw bad();
    std::string digits;
    for (const char c : v.get<std::string>()) {
        if (c == ' ') continue;
        // Cast to unsigned char because isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw bad();
        digits += c;
    }
    // Digits are counted after spaces are dropped, so "4 d79" reads as the two bytes 4d and 79,
    // while "4d7" is refused.
    if (digits.size() % 2) throw bad();
    std::string out;
    // Each pair becomes one byte of any value, 00 included, so the result need not be valid UTF-8.
    for (std::size_t i = 0; i < digits.size(); i += 2) out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// Texts given as bytes replace the readable ones: a device whose name (or
// model, or version) is not UTF-8.
void readRawTexts(const json& v, const std::string& path, DeviceSpec& d) {
    // Only name, productType and productVersion are accepted here, and readDevice calls this after
    // reading their readable forms, so bytes given here overwrite those forms.
    ObjectReader r(v, path);
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &d.name}, {"productType", &d.productType}, {"productVersion", &d.productVersion}};
    for (const auto& [key, text] : texts)
        if (const json* bytes = r.find(key)) *text = hexBytes(*bytes, r.member(key));
    r.finish();
}

DeviceSpec readDevice(const json& v, const std::string& path) {
    ObjectReader r(v, path);
    DeviceSpec d;
    // udid is required and must be a non-empty string; readScenario checks that it is unique.
    d.udid = r.requiredText("udid");
    d.name = r.text("name", d.name);
    d.productType = r.text("productType", d.productType);
    d.productVersion = r.text("productVersion", d.productVersion);
    // Each accepted name maps to itself, which limits platform to "ios" or "android" while keeping
    // it a string.
    d.platform = r.choice<std::string>("platform", d.platform, {{"ios", "ios"}, {"android", "android"}});

    // Required, with at least one entry, and each entry a non-empty string; duplicate entries are
    // kept as given.
    const json* types = r.find("connectionTypes");
    if (!types) throw Invalid(r.member("connectionTypes") + " is required");
    if (!types->is_array() || types->empty())
        throw Invalid(r.member("connectionTypes") + " must be a non-empty list of strings");
    for (const auto& t : *types) {
        if (!t.is_string() || t.get<std::string>().empty())
            throw Invalid(r.member("connectionTypes") + " must be a non-empty list of strings");
        d.connectionTypes.push_back(t.get<std::string>());
    }

    d.isPaired = r.flag("isPaired", d.isPaired);
    d.developerModeEnabled = r.flag("developerModeEnabled", d.developerModeEnabled);
    d.passcodeSet = r.flag("passcodeSet", d.passcodeSet);
    d.attachAtMs = r.optionalMillis("attachAtMs", d.attachAtMs);
    // Nested objects are read only when present, each with its own path for messages; absent ones
    // keep the defaults of DeviceSpec.
    if (const json* t = r.find("timeline")) d.timeline = readTimeline(*t, r.member("timeline"));
    if (const json* p = r.find("pairing")) d.pairing = readPairing(*p, r.member("pairing"));
    if (const json* m = r.find("developerMode")) d.developerMode = readDeveloperMode(*m, r.member("developerMode"));
    if (const json* c = r.find("connection")) d.connection = readConnection(*c, r.member("connection"));
    if (const json* l = r.find("location")) d.location = readLocation(*l, r.member("location"));
    if (const json* t = r.find("rawTexts")) readRawTexts(*t, r.member("rawTexts"), d);
    r.finish();
    return d;
}

Scenario readScenario(const json& root) {
    ObjectReader r(root, "");
    Scenario s;
    const json* devices = r.find("devices");
    // At the root the path is empty, so these messages begin with the key itself.
    if (!devices) throw Invalid("devices is required");
    if (!devices->is_array()) throw Invalid("devices must be a list");
    std::set<std::string> udids;
    for (std::size_t i = 0; i < devices->size(); ++i) {
        std::string path = "devices[" + std::to_string(i) + "]";
        DeviceSpec d = readDevice((*devices)[i], path);
        // The second device with a udid already seen is refused, and the message names its index.
        if (!udids.insert(d.udid).second) throw Invalid(path + ".udid repeats \"" + d.udid + "\"");
        s.devices.push_back(std::move(d));
    }
    // Top-level keys are read after the devices, so any device error is reported first, whatever
    // order the file uses.
    s.listDelayMs = r.millis("listDelayMs", s.listDelayMs);
    s.remotedPaused = r.flag("remotedPaused", s.remotedPaused);
    // Refuses unknown top-level keys, for example a misspelt "device".
    r.finish();
    return s;
}

}  // namespace

ScenarioLoad parseScenario(std::string_view text, std::string_view source) {
    const std::string prefix = "Scenario " + std::string(source) + ": ";
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors keep the JSON library's own text after the prefix.
        return {std::nullopt, prefix + "not valid JSON (" + e.what() + ")"};
    }
    try {
        return {readScenario(root), {}};
    } catch (const Invalid& e) {
        return {std::nullopt, prefix + e.what()};
    } catch (const json::exception& e) {
        return {std::nullopt, prefix + e.what()};
    }
}

ScenarioLoad loadScenarioFile(const std::string& path) {
    std::error_code ec;
    // A folder gets its own message; an error from the check itself is left in ec, and the open
    // below then reports it.
    if (std::filesystem::is_directory(path, ec))
        return {std::nullopt, "Scenario '" + path + "': cannot be read (it is a folder)"};
    std::ifstream in(path, std::ios::binary);
    // The reason comes from errno as the failed open left it.
    if (!in) return {std::nullopt, "Scenario '" + path + "': cannot be read (" + std::strerror(errno) + ")"};
    std::ostringstream text;
    // Read whole and in binary mode, so the bytes reach the parser unchanged.
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, "Scenario '" + path + "': cannot be read"};
    // The path is quoted here, so the messages match the ones above: "Scenario 'x.json': ...".
    return parseScenario(text.str(), "'" + path + "'");
}

}  // namespace devicesim
