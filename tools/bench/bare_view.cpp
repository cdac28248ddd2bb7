// The start-up baseline: a plain GTK window with a WebKit view showing an
// almost empty page, shown at once. The page prints the wall-clock time of its
// first contentful paint (and its time since navigation start), the same line the app prints under --automation.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char* kPage =
    "<!doctype html><html><body>.<script>"
    "new PerformanceObserver((l, o) => { const e = l.getEntriesByName('first-contentful-paint')[0];"
    " if (e) { o.disconnect(); console.info('terravo-first-paint ' + (performance.timeOrigin + e.startTime).toFixed(1) + ' ' + e.startTime.toFixed(1)); } })"
    ".observe({type: 'paint', buffered: true});"
    "</script></body></html>";

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 700);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* view = webkit_web_view_new();
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                                TRUE);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
