// Measures one start of a windowed program as a whole process: the time from
// just before it is started to the moment the X server maps its top-level
// window with the given title, and its peak resident memory over that
// start-up (the program is ended a moment after the window is up).
//   startup_probe TITLE PROGRAM [ARGS...]
// Prints one line: "<milliseconds> <peak resident kB>". Needs DISPLAY.

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    // Without a window manager every top-level map shows up on the root.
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
    const double deadline = start + 30000;
    while (mapped < 0) {
        xcb_generic_event_t *e = nextEvent(c, deadline);
        if (!e)
            break;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double at = nowMs();
            auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (windowName(c, map->window) == title)
                mapped = at;
        }
        free(e);
    }

    // Let the first paint happen, so the memory figure covers the window as
    // the user first sees it; then end the program.
    const double settle = nowMs() + 300;
    while (xcb_generic_event_t *e = nextEvent(c, settle))
        free(e);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    xcb_disconnect(c);

    if (mapped < 0) {
        std::fprintf(stderr, "startup_probe: no window \"%s\" within 30 s\n", title.c_str());
        return 1;
    }
    std::printf("%.2f %ld\n", mapped - start, usage.ru_maxrss);
    return 0;
}
