// Measures one start of a windowed program as a whole process: the time from
// just before it is started to the moment the X server maps its top-level
// window with the given title, the time to the first pixels drawn into that
// window (the X DAMAGE extension reports them), and its peak resident memory
// over that start-up (the program is ended a moment after the first paint).
//   startup_probe TITLE PROGRAM [ARGS...]
// Prints one line: "<ms to map> <ms to first paint> <peak resident kB>".
// Needs DISPLAY.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string windowName(xcb_connection_t *c, xcb_window_t w)
{
    auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    size_t(xcb_get_property_value_length(reply)));
        free(reply);
    }
    return name;
}

// Waits for the next event, at most until `deadline` (ms on nowMs()'s clock).
xcb_generic_event_t *nextEvent(xcb_connection_t *c, double deadline)
{
    for (;;) {
        if (xcb_generic_event_t *e = xcb_poll_for_event(c))
            return e;
        if (xcb_connection_has_error(c))
            return nullptr;
        const double left = deadline - nowMs();
        if (left <= 0)
            return nullptr;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, int(left) + 1);
    }
}

// Asks for a report of every top-level window's first drawing. Made as the
// window is created, long before it is mapped, so no paint comes too early
// to be seen. A window that cannot be drawn into (input only) refuses with
// an error event, which the caller skips.
void watchDrawing(xcb_connection_t *c, xcb_window_t w)
{
    xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;

    // Without a window manager every top-level window is made and mapped
    // on the root, where these events show them.
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection is in force before the program starts.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    double mapped = -1;
    double painted = -1;
    xcb_window_t window = XCB_NONE;
    std::map<xcb_window_t, double> firstDrawn;
    const double deadline = start + 30000;
    while (mapped < 0 || painted < 0) {
        xcb_generic_event_t *e = nextEvent(c, deadline);
        if (!e)
            break;
        const double at = nowMs();
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            watchDrawing(c, reinterpret_cast<xcb_create_notify_event_t *>(e)->window);
        } else if (type == damageNotify) {
            firstDrawn.emplace(reinterpret_cast<xcb_damage_notify_event_t *>(e)->drawable, at);
        } else if (type == XCB_MAP_NOTIFY && mapped < 0) {
            auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (windowName(c, map->window) == title) {
                mapped = at;
                window = map->window;
            }
        }
        free(e);
        if (mapped >= 0 && painted < 0) {
            const auto drawn = firstDrawn.find(window);
            if (drawn != firstDrawn.end())
                painted = drawn->second;
        }
    }

    // Let the program settle after its first paint, so the memory figure
    // covers the window as the user first sees it; then end the program.
    const double settle = nowMs() + 300;
    while (xcb_generic_event_t *e = nextEvent(c, settle))
        free(e);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    xcb_disconnect(c);

    if (mapped < 0 || painted < 0) {
        std::fprintf(stderr, "startup_probe: no window \"%s\" %s within 30 s\n", title.c_str(),
                     mapped < 0 ? "mapped" : "painted");
        return 1;
    }
    std::printf("%.2f %.2f %ld\n", mapped - start, painted - start, usage.ru_maxrss);
    return 0;
}
