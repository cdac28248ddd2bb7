// Linux backend of the web-view host: GTK 3 and WebKitGTK (webkit2gtk-4.1).
// Every GTK/WebKit call happens on the UI thread; emit() is the only entry
// point other threads may use, and it only queues.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "lib/app_config.hpp"
#include "lib/download_naming.hpp"
#include "lib/event_queue.hpp"
#include "lib/folders.hpp"
#include "lib/last_folder.hpp"
#include "lib/navigation_policy.hpp"
#include "webview/host.hpp"
#include "webview/page_protocol.hpp"

namespace terravo {
namespace {

// Every custom-scheme path is looked up under this prefix in the registered GResource bundle; the
// trailing slash lets a bare file name be appended directly.
constexpr const char* kResourcePrefix = "/app/terravo/ui/";

class GtkHost;

// One input-only strip along an edge or corner. The edge and the cursor name are also stored on
// the widget as object data, because the signal lambdas cannot capture and receive only the
// widget.
struct ResizeBand {
    GtkWidget* box;
    GdkWindowEdge edge;
    const char* cursor;
};

// Owns the one top-level window, its web view and the resize overlay. It serves both as the
// web-view host and as the window controller that commands get through window().
class GtkHost final : public WebviewHost, public WindowControl {
public:
    explicit GtkHost(const HostOptions& options) : options_(options) {}

    bool init(std::string& error);

    CommandRouter& commands() override { return router_; }
    WindowControl& window() override { return *this; }
    Result<void> openInBrowser(const std::string& url) override;
    int run() override;

    void emit(std::string_view name, const nlohmann::json& payload) override;

    // WindowControl
    bool hasWindow(const std::string& label) const override { return label == app::kMainWindowLabel && window_; }
    // show_all would make every resize band visible even while maximised, so updateBands runs
    // straight after to hide them again when the cached state says so; present then raises and
    // focuses the window.
    void show() override { gtk_widget_show_all(window_); updateBands(); gtk_window_present(GTK_WINDOW(window_)); }
    void hide() override { gtk_widget_hide(window_); }
    void close() override { gtk_window_close(GTK_WINDOW(window_)); }
    // CENTER_ALWAYS keeps the window centred on later size changes too, not just once.
    void center() override { gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER_ALWAYS); }
    void maximize() override { gtk_window_maximize(GTK_WINDOW(window_)); }
    void unmaximize() override { gtk_window_unmaximize(GTK_WINDOW(window_)); }
    void minimize() override { gtk_window_iconify(GTK_WINDOW(window_)); }
    // Decides from the cached windowState_, which onWindowState keeps current; before the first
    // state event the window reads as not maximised.
    void toggleMaximize() override { isMaximized() ? unmaximize() : maximize(); }
    void setFocus() override { gtk_window_present(GTK_WINDOW(window_)); }
    void setFullscreen(bool on) override {
        on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
    }
    void setPosition(int x, int y) override { gtk_window_move(GTK_WINDOW(window_), x, y); }
    void setSize(int w, int h) override { gtk_window_resize(GTK_WINDOW(window_), w, h); }
    void setTitle(const std::string& title) override { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); }
    void setDecorations(bool on) override { gtk_window_set_decorated(GTK_WINDOW(window_), on); }
    Result<void> startDragging() override;
    Json query(const std::string& what) const override;

private:
    bool isMaximized() const { return windowState_ & GDK_WINDOW_STATE_MAXIMIZED; }
    void buildWindow();
    void buildWebView();
    void addResizeBand(GtkOverlay* overlay, GdkWindowEdge edge, GtkAlign h, GtkAlign v, int w, int hgt,
                       const char* cursor);
    void updateBands();
    void drainEvents();
    void reportWindowState();

    static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
    static void onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer self);
    static gboolean onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
    static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer self);
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);

    // A copy taken at construction; the callbacks read data folder, automation, diagnostics and
    // policy settings from it throughout.
    HostOptions options_;
    CommandRouter router_;
    // The member that other threads reach through emit; drainEvents empties it on the UI thread.
    EventQueue events_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* contentManager_ = nullptr;
    // Filled by addResizeBand in build order; updateBands shows or hides all of them together.
    std::vector<ResizeBand> bands_;
    // Owned copy of the latest button press on the web view, replaced on each press and cleared on
    // release; startDragging needs its button, root position and timestamp.
    GdkEvent* lastPress_ = nullptr;
    // The whole state from the last window-state-event; starts empty, meaning normal.
    GdkWindowState windowState_ = GdkWindowState(0);
    // The last size seen in a configure event, so events that only move the window do not report.
    int lastWidth_ = 0, lastHeight_ = 0;
    // Atomic because emit reads it from any thread while the destroy handler sets it on the UI
    // thread.
    std::atomic<bool> closed_{false};
};

bool GtkHost::init(std::string& error) {
    // gtk_init_check returns false instead of exiting when no display opens, so the failure
    // reaches the caller through error.
    if (!gtk_init_check(nullptr, nullptr)) {
        error = "cannot open a display (is DISPLAY set? run under a desktop session or Xvfb)";
        return false;
    }
    g_set_prgname(app::kProductName.data());
    g_set_application_name(app::kProductName.data());
    // buildWindow must come first: buildWebView hands window_ to the close handler and the resize
    // bands and adds the overlay to it.
    buildWindow();
    buildWebView();
    return true;
}

void GtkHost::buildWindow() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* win = GTK_WINDOW(window_);
    gtk_window_set_title(win, app::kProductName.data());
    gtk_window_set_default_size(win, app::kWindowWidth, app::kWindowHeight);
    GdkGeometry hints{};
    hints.min_width = app::kWindowWidth;
    hints.min_height = app::kWindowHeight;
    // The minimum equals the default size, so the window can never shrink below its starting size.
    gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
    // No system title bar or border; moving comes from startDragging and resizing from the bands.
    gtk_window_set_decorated(win, FALSE);
    gtk_window_set_resizable(win, TRUE);
    // The structure mask lets the configure and window-state events below reach the window.
    gtk_widget_add_events(window_, GDK_STRUCTURE_MASK);
    // Marks the host closed before leaving the main loop, so emit stops queuing and drainEvents
    // stops calling into the view.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         static_cast<GtkHost*>(self)->closed_ = true;
                         gtk_main_quit();
                     }),
                     this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
}

void GtkHost::addResizeBand(GtkOverlay* overlay, GdkWindowEdge edge, GtkAlign h, GtkAlign v, int w, int hgt,
                            const char* cursor) {
    GtkWidget* box = gtk_event_box_new();
    // Input-only: the strip catches the pointer but paints nothing over the page.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    // Puts the box's input window above the web view, so the strip gets the pointer first.
    gtk_event_box_set_above_child(GTK_EVENT_BOX(box), TRUE);
    gtk_widget_set_halign(box, h);
    gtk_widget_set_valign(box, v);
    // -1 leaves that side to the FILL alignment: edges span the whole side, while corners are b by
    // b squares.
    gtk_widget_set_size_request(box, w, hgt);
    // Without these masks the box gets neither the press nor the crossing events its handlers
    // need.
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    bands_.push_back({box, edge, cursor});
    g_object_set_data(G_OBJECT(box), "terravo-edge", GINT_TO_POINTER(static_cast<int>(edge)));
    g_object_set_data(G_OBJECT(box), "terravo-cursor", const_cast<char*>(cursor));
    // Only a single primary press starts a resize; other buttons and double presses return FALSE
    // and go on to the page.
    g_signal_connect(box, "button-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* ev, gpointer win) -> gboolean {
                         if (ev->button != GDK_BUTTON_PRIMARY || ev->type != GDK_BUTTON_PRESS) return FALSE;
                         auto e = static_cast<GdkWindowEdge>(
                             GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "terravo-edge")));
                         // Root coordinates and the event time are what the resize drag expects,
                         // tying it to this press.
                         gtk_window_begin_resize_drag(GTK_WINDOW(win), e, ev->button, int(ev->x_root),
                                                      int(ev->y_root), ev->time);
                         return TRUE;
                     }),
                     window_);
    g_signal_connect(box, "enter-notify-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventCrossing*, gpointer) {
                         GdkWindow* gw = gtk_widget_get_window(widget);
                         auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "terravo-cursor"));
                         // The cursor is made afresh on each entry from its theme name; if the
                         // theme lacks it, c is null and the window falls back to the default. The
                         // local reference is dropped once it is set.
                         GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(gw), name);
                         gdk_window_set_cursor(gw, c);
                         if (c) g_object_unref(c);
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(box, "leave-notify-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventCrossing*, gpointer) {
                         // A null cursor restores the inherited one when the pointer leaves the
                         // strip.
                         gdk_window_set_cursor(gtk_widget_get_window(widget), nullptr);
                         return FALSE;
                     }),
                     nullptr);
    gtk_overlay_add_overlay(overlay, box);
}

void GtkHost::buildWebView() {
    WebKitWebsiteDataManager* data = nullptr;
    // With a data folder, storage and cache live in its webview and cache subfolders. Without one,
    // everything stays in memory and is gone on exit.
    if (options_.dataFolder) {
        const std::string base = (*options_.dataFolder / "webview").string();
        const std::string cache = (*options_.dataFolder / "cache").string();
        data = webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory",
                                               cache.c_str(), nullptr);
    } else {
        data = webkit_website_data_manager_new_ephemeral();
    }
    context_ = webkit_web_context_new_with_website_data_manager(data);
    // The context keeps its own reference, so the local one is released.
    g_object_unref(data);

    // Every app page and resource is served by onSchemeRequest.
    webkit_web_context_register_uri_scheme(context_, app::kScheme.data(), onSchemeRequest, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Pages from the app scheme then count as a secure context.
    webkit_security_manager_register_uri_scheme_as_secure(security, app::kScheme.data());
    g_signal_connect(context_, "download-started", G_CALLBACK(onDownloadStarted), this);

    if (options_.automation) {
        webkit_web_context_set_automation_allowed(context_, TRUE);
        // Automation sessions only start when the option is set; onAutomationStarted then wires
        // them to the existing view.
        g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
    }

    contentManager_ = webkit_user_content_manager_new();
    // The detail after "::" matches the handler name registered next; the page posts under that
    // name and awaits the reply.
    g_signal_connect(contentManager_, "script-message-with-reply-received::terravo", G_CALLBACK(onScriptMessage),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, "terravo", nullptr);
    if (options_.automation) {
        // The baseline for measuring the command path: the same round trip with no table behind it.
        g_signal_connect(contentManager_, "script-message-with-reply-received::terravo_echo",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                        gpointer) { webkit_script_message_reply_return_value(reply, value); }),
                         nullptr);
        webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, "terravo_echo",
                                                                              nullptr);
    }
    // Injected at document start in the top frame only, so the bootstrap exists before any page
    // script runs.
    const std::string boot = pageBootstrapScript(options_.pageConfig);
    WebKitUserScript* script =
        webkit_user_script_new(boot.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager_, script);
    // The content manager holds the script, so the local reference is dropped.
    webkit_user_script_unref(script);

    // Context, content manager and the automation flag are given at construction, since the view
    // takes them as construction properties.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                         contentManager_, "is-controlled-by-automation",
                                         options_.automation ? TRUE : FALSE, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_webgl(settings, TRUE);
    // Canvas acceleration follows the gpuRendering option; WebGL is on either way.
    webkit_settings_set_enable_2d_canvas_acceleration(settings, options_.gpuRendering);
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    const bool devtools = options_.diagnostics.devtools;
    webkit_settings_set_enable_developer_extras(settings, devtools);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.diagnostics.pageConsole);

    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "run-file-chooser", G_CALLBACK(onRunFileChooser), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    // A page's window.close() destroys the whole window, which runs the destroy handler and leaves
    // the main loop.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer win) { gtk_widget_destroy(GTK_WIDGET(win)); }),
                     window_);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
                         // Logged only; nothing reloads the page.
                         std::cerr << "[Host] Web process ended (reason " << int(reason) << ")" << std::endl;
                     }),
                     nullptr);
    // Returning TRUE from the handler suppresses the menu; with devtools on, the default menu
    // stays so the inspector can be reached.
    if (!devtools) {
        // The default menu offers Back and Reload, which would leave the app's page.
        g_signal_connect(view_, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                                                WebKitHitTestResult*, gpointer) { return TRUE; }),
                         nullptr);
    }
    // Press and release are tracked for startDragging; both handlers return FALSE, so the page
    // still sees the clicks.
    gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(onButtonPress), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(onButtonRelease), this);

    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
    // b is the band thickness in pixels.
    const int b = app::kResizeBand;
    auto* ov = GTK_OVERLAY(overlay);
    addResizeBand(ov, GDK_WINDOW_EDGE_NORTH, GTK_ALIGN_FILL, GTK_ALIGN_START, -1, b, "n-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_SOUTH, GTK_ALIGN_FILL, GTK_ALIGN_END, -1, b, "s-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_WEST, GTK_ALIGN_START, GTK_ALIGN_FILL, b, -1, "w-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_EAST, GTK_ALIGN_END, GTK_ALIGN_FILL, b, -1, "e-resize");
    // Corners last so they sit above the edges.
    addResizeBand(ov, GDK_WINDOW_EDGE_NORTH_WEST, GTK_ALIGN_START, GTK_ALIGN_START, b, b, "nw-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_NORTH_EAST, GTK_ALIGN_END, GTK_ALIGN_START, b, b, "ne-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_SOUTH_WEST, GTK_ALIGN_START, GTK_ALIGN_END, b, b, "sw-resize");
    addResizeBand(ov, GDK_WINDOW_EDGE_SOUTH_EAST, GTK_ALIGN_END, GTK_ALIGN_END, b, b, "se-resize");
    gtk_container_add(GTK_CONTAINER(window_), overlay);
    // Realise everything now but keep the window hidden until the page asks.
    gtk_widget_show(overlay);
    gtk_widget_show(GTK_WIDGET(view_));
    // show() does not recurse, so each part is shown one by one; window_ stays hidden until show()
    // runs.
    for (auto& band : bands_) gtk_widget_show(band.box);
}

void GtkHost::updateBands() {
    // While maximised or fullscreen there is nothing to resize, so the bands go and the page gets
    // those pixels back.
    const bool resizable = !(windowState_ & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
    for (auto& band : bands_) gtk_widget_set_visible(band.box, resizable);
}

int GtkHost::run() {
    // The entry address is on the app scheme, so loading it goes through onSchemeRequest.
    const std::string entry = std::string(app::kOrigin) + "/" + std::string(app::kEntryPage);
    webkit_web_view_load_uri(view_, entry.c_str());
    // Blocks until the destroy handler calls gtk_main_quit; the return value is 0 whatever
    // happened.
    gtk_main();
    return 0;
}

Result<void> GtkHost::openInBrowser(const std::string& url) {
    GError* err = nullptr;
    // The address is one argument to the handler; no shell ever parses it.
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &err)) {
        // err may be null on failure, hence the fixed fallback text.
        std::string text = err ? err->message : "Failed to open the address";
        if (err) g_error_free(err);
        return fail(text);
    }
    return {};
}

void GtkHost::emit(std::string_view name, const nlohmann::json& payload) {
    if (closed_) return;
    // Compact output that keeps non-ASCII characters, and invalid UTF-8 is replaced by U+FFFD
    // rather than throwing.
    std::string json = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (events_.push(std::string(name), std::move(json))) {
        // GLib allows adding an idle source from any thread; the callback runs drainEvents on the
        // main loop and removes itself after one run.
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            +[](gpointer self) -> gboolean {
                static_cast<GtkHost*>(self)->drainEvents();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
    }
}

void GtkHost::drainEvents() {
    auto batch = events_.drain();
    // The queue is drained even when closed, so it empties; nothing is delivered after close or
    // before the view exists.
    if (batch.empty() || closed_ || !view_) return;
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    // The whole batch goes as one string; the function call exposes each dictionary key as a
    // variable, so the script sees it as batch.
    g_variant_builder_add(&args, "{sv}", "batch", g_variant_new_string(buildDeliveryBatch(batch).c_str()));
    // No cancellable and no callback: delivery is fire-and-forget and its result is never read.
    webkit_web_view_call_async_javascript_function(view_, kDeliveryFunction, -1, g_variant_builder_end(&args), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
}

Result<void> GtkHost::startDragging() {
    // Only works while a button pressed on the view is still held; a key-triggered command gets
    // this error.
    if (!lastPress_) return fail("start_dragging needs a pointer button held down");
    const GdkEventButton& b = lastPress_->button;
    // The stored press supplies the button, position and time, so the window manager ties the move
    // to the gesture already under way.
    gtk_window_begin_move_drag(GTK_WINDOW(window_), int(b.button), int(b.x_root), int(b.y_root), b.time);
    return {};
}

Json GtkHost::query(const std::string& what) const {
    auto* win = GTK_WINDOW(window_);
    if (what == "is_maximized") return bool(windowState_ & GDK_WINDOW_STATE_MAXIMIZED);
    if (what == "is_minimized") return bool(windowState_ & GDK_WINDOW_STATE_ICONIFIED);
    if (what == "is_fullscreen") return bool(windowState_ & GDK_WINDOW_STATE_FULLSCREEN);
    if (what == "is_focused") return bool(gtk_window_is_active(win));
    if (what == "is_visible") return bool(gtk_widget_get_visible(window_));
    // An unset title answers as an empty string.
    if (what == "title") return std::string(gtk_window_get_title(win) ? gtk_window_get_title(win) : "");
    if (what == "scale_factor") return gtk_widget_get_scale_factor(window_);
    if (what == "theme") {
        gboolean dark = FALSE;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
        return dark ? "dark" : "light";
    }
    if (what == "inner_size" || what == "outer_size") {
        int w = 0, h = 0;
        gtk_window_get_size(win, &w, &h);
        const int s = gtk_widget_get_scale_factor(window_);
        // The size comes in logical pixels and is scaled to device pixels: 800 by 600 at scale 2
        // reports 1600 by 1200. Inner and outer give the same answer.
        return {{"width", w * s}, {"height", h * s}};
    }
    if (what == "inner_position" || what == "outer_position") {
        int x = 0, y = 0;
        gtk_window_get_position(win, &x, &y);
        return {{"x", x}, {"y", y}};
    }
    if (what == "current_monitor") {
        GdkDisplay* display = gtk_widget_get_display(window_);
        GdkWindow* gw = gtk_widget_get_window(window_);
        // Before realisation there is no GdkWindow, so the primary monitor stands in, which may
        // itself be null.
        GdkMonitor* m = gw ? gdk_display_get_monitor_at_window(display, gw) : gdk_display_get_primary_monitor(display);
        if (!m) return nullptr;
        GdkRectangle r;
        gdk_monitor_get_geometry(m, &r);
        return {{"position", {{"x", r.x}, {"y", r.y}}},
                {"size", {{"width", r.width}, {"height", r.height}}},
                {"scaleFactor", gdk_monitor_get_scale_factor(m)}};
    }
    // Unknown queries answer JSON null.
    return nullptr;
}

void GtkHost::reportWindowState() {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    // Unlike query, these sizes are left in logical pixels.
    emit("window-resized", {{"maximized", bool(windowState_ & GDK_WINDOW_STATE_MAXIMIZED)},
                            {"minimized", bool(windowState_ & GDK_WINDOW_STATE_ICONIFIED)},
                            {"fullscreen", bool(windowState_ & GDK_WINDOW_STATE_FULLSCREEN)},
                            {"width", w},
                            {"height", h}});
}

gboolean GtkHost::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    // The whole state is replaced; the bands are updated before the page hears of it.
    host->windowState_ = event->new_window_state;
    host->updateBands();
    host->reportWindowState();
    return FALSE;
}

gboolean GtkHost::onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    // Configure events also come for plain moves; only a size change reports. Moving an 800 by 600
    // window emits nothing, while resizing it to 900 by 600 emits once.
    if (event->width != host->lastWidth_ || event->height != host->lastHeight_) {
        host->lastWidth_ = event->width;
        host->lastHeight_ = event->height;
        host->reportWindowState();
    }
    return FALSE;
}

gboolean GtkHost::onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    // Frees the previous copy so that only one press is ever held.
    if (host->lastPress_) gdk_event_free(host->lastPress_);
    host->lastPress_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    return FALSE;  // the page still gets the press
}

gboolean GtkHost::onButtonRelease(GtkWidget*, GdkEventButton*, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    if (host->lastPress_) gdk_event_free(host->lastPress_);
    host->lastPress_ = nullptr;
    return FALSE;
}

void GtkHost::onSchemeRequest(WebKitURISchemeRequest* request, gpointer self) {
    // The path may be null; it is then treated as empty.
    std::string path = webkit_uri_scheme_request_get_path(request) ? webkit_uri_scheme_request_get_path(request) : "";
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    // The bare origin serves the entry page.
    if (path.empty()) path = std::string(app::kEntryPage);
    // Decoding happens before the ".." check below, so an encoded dot pair is caught too.
    char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
    std::string file = decoded ? decoded : "";
    g_free(decoded);
    GBytes* bytes = nullptr;
    // Resource paths are literal keys: "../" cannot climb out of the bundle.
    if (!file.empty() && file.find("..") == std::string::npos)
        bytes = g_resources_lookup_data((kResourcePrefix + file).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    // Missing, empty or rejected names all finish with G_IO_ERROR_NOT_FOUND.
    if (!bytes) {
        GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found: %s", file.c_str());
        webkit_uri_scheme_request_finish_error(request, err);
        g_error_free(err);
        return;
    }
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // The stream reads straight from the looked-up bytes, and its length is known up front.
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    auto* host = static_cast<GtkHost*>(self);
    const auto headerList = resourceHeaders(file, host->options_.contentSecurityPolicy);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The header list replaces whatever the response had, so the type goes in it too.
    for (const auto& [name, value] : headerList) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    const std::string_view contentType = contentTypeFor(file);
    // Parameters after ";" are dropped: "text/html; charset=utf-8" becomes "text/html".
    webkit_uri_scheme_response_set_content_type(response, std::string(contentType.substr(0, contentType.find(';'))).c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    // Local references are released once the request is finished.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void GtkHost::onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                              gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    std::optional<std::string> message;
    // Non-string messages stay nullopt, so answerCommandMessage sees no message rather than a
    // converted value.
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        message = text ? text : "";
        g_free(text);
    }
    // The address is null before the first load; it is passed as empty then.
    const char* uri = webkit_web_view_get_uri(host->view_);
    auto answered = answerCommandMessage(host->router_, uri ? uri : "", message,
                                         host->options_.diagnostics.traceCommands ? &std::cerr : nullptr);
    if (!answered) {
        // The page's pending reply fails with the error text.
        webkit_script_message_reply_return_error_message(reply, answered.error().c_str());
        return;
    }
    const std::string& json = answered.value();
    // The answer goes back as a JSON string, not a parsed object, created in the sender's script
    // context.
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), json.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    // The reply holds its own reference, so the local one is dropped.
    g_object_unref(answer);
}

gboolean GtkHost::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    // Response (MIME) decisions keep WebKit's default; only navigation and new-window requests are
    // judged.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* req = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(req);
    const std::string address = uri ? uri : "";
    const NavigationDecision d = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? decideNewWindow(address)
                                                                                      : decideNavigation(address);
    // FALSE lets WebKit carry on with the navigation.
    if (d == NavigationDecision::Allow) return FALSE;
    // Ignored before anything opens outside, so the view stays on its page.
    webkit_policy_decision_ignore(decision);
    if (d == NavigationDecision::OpenInBrowser) {
        if (auto r = host->openInBrowser(address); !r) std::cerr << "[Host] Cannot open in browser: " << r.error() << std::endl;
    } else {
        std::cerr << "[Host] Refused navigation to a foreign address" << std::endl;
    }
    // TRUE tells WebKit the decision has been made here.
    return TRUE;
}

GtkWidget* GtkHost::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    // No second window ever opens inside the app; web addresses go to the browser.
    if (decideNewWindow(address) == NavigationDecision::OpenInBrowser) {
        if (auto r = host->openInBrowser(address); !r) std::cerr << "[Host] Cannot open in browser: " << r.error() << std::endl;
    }
    // Returning null means WebKit creates no view, whatever the decision was.
    return nullptr;
}

// The page's file inputs open the system chooser in the folder last picked from.
gboolean GtkHost::onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self) {
    auto* host = static_cast<GtkHost*>(self);
    std::optional<std::filesystem::path> record;
    // Without a data folder there is no record: the chooser opens in its default folder and picks
    // are not remembered.
    if (host->options_.dataFolder) record = *host->options_.dataFolder / "last-file-folder";
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(nullptr, GTK_WINDOW(host->window_), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // Follows the page input's multiple setting.
    gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
    // By name as well as by type: many systems know no type for .gpx.
    GtkFileFilter* gpx = gtk_file_filter_new();
    gtk_file_filter_set_name(gpx, "GPX");
    gtk_file_filter_add_pattern(gpx, "*.[gG][pP][xX]");
    gtk_file_filter_add_mime_type(gpx, "application/gpx+xml");
    // Added first, so GPX is the filter in effect when the chooser opens.
    gtk_file_chooser_add_filter(chooser, gpx);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "*");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
    if (record) {
        if (auto folder = readLastFolder(*record)) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    }
    struct Pending {
        WebKitFileChooserRequest* request;
        std::optional<std::filesystem::path> record;
    };
    // The dialog answers later, so the request is kept alive until the response handler releases
    // it.
    g_object_ref(request);
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                         auto* pending = static_cast<Pending*>(data);
                         if (response == GTK_RESPONSE_ACCEPT) {
                             // The list and its strings are newly allocated and are freed only
                             // after select_files has used them.
                             GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                             std::vector<const gchar*> files;
                             for (GSList* n = names; n; n = n->next) files.push_back(static_cast<const gchar*>(n->data));
                             // select_files takes a null-terminated array.
                             files.push_back(nullptr);
                             // files[0] is null when nothing came back; only the first file's
                             // folder is remembered.
                             if (pending->record && files[0]) rememberFolderOf(*pending->record, files[0]);
                             webkit_file_chooser_request_select_files(pending->request, files.data());
                             g_slist_free_full(names, g_free);
                         } else {
                             webkit_file_chooser_request_cancel(pending->request);
                         }
                         g_object_unref(pending->request);
                         delete pending;
                         // Ends the dialog created above; the Pending was freed just before.
                         g_object_unref(d);
                     }),
                     (new Pending{request, record}));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    // TRUE tells WebKit the host handles the request, so it shows no chooser of its own.
    return TRUE;
}

void GtkHost::onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    // An existing file is never overwritten; uniqueDownloadPath picks a free name instead.
    webkit_download_set_allow_overwrite(download, FALSE);
    // self is passed on but onDecideDestination does not use it.
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), self);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* err, gpointer) {
                         std::cerr << "[Host] Download failed: " << (err ? err->message : "") << std::endl;
                     }),
                     nullptr);
}

gboolean GtkHost::onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    // The XDG download folder can be unset, giving null.
    const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    auto folder = downloadFolder(processEnvironment(),
                                 xdg ? std::optional<std::filesystem::path>(xdg) : std::nullopt);
    // The home folder is the last fallback when no download folder is found.
    if (!folder) folder = std::filesystem::path(g_get_home_dir());
    std::error_code ec;
    // Errors are swallowed; an existing folder is fine.
    std::filesystem::create_directories(*folder, ec);
    // The existence test uses symlink_status, so even a dangling link counts as a taken name.
    auto path = uniqueDownloadPath(*folder, suggested ? suggested : "",
                                   [](const std::filesystem::path& p) {
                                       std::error_code e;
                                       return std::filesystem::exists(std::filesystem::symlink_status(p, e));
                                   });
    webkit_download_set_destination(download, path.c_str());
    // TRUE marks the destination as chosen here.
    return TRUE;
}

void GtkHost::onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, app::kProductName.data());
    webkit_application_info_set_version(info, app::kVersionMajor, app::kVersionMinor, app::kVersionPatch);
    // The automation client sees the product name and version.
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), self);
}

WebKitWebView* GtkHost::onAutomationCreateView(WebKitAutomationSession*, gpointer self) {
    // Automation drives the existing view instead of creating another.
    return static_cast<GtkHost*>(self)->view_;
}

}  // namespace

std::unique_ptr<WebviewHost> createWebviewHost(const HostOptions& options, std::string& error) {
    auto host = std::make_unique<GtkHost>(options);
    // On failure error holds the reason and the caller gets null.
    if (!host->init(error)) return nullptr;
    return host;
}

}  // namespace terravo
