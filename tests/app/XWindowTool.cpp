// A small X11 client for the end-to-end test, speaking to the X server the
// way a window manager or a user would: finds a top-level window by its
// title (and, given a process id, the window of that process only, so that
// a window left by an earlier, killed instance is never taken for it),
// takes a screenshot of the whole screen, reads WM_CLASS, moves and checks
// the input focus, and asks a window to close (WM_DELETE_WINDOW, as its
// close box does).
//
//   xwindowtool wait TITLE SECONDS [PID]  exit 0 once a window TITLE is mapped
//   xwindowtool gone TITLE SECONDS [PID]  exit 0 once no window TITLE is mapped
//   xwindowtool grab FILE.png             screenshot of the root window
//   xwindowtool wmclass TITLE [PID]       prints "instance class"
//   xwindowtool unfocus TITLE [PID]       takes the input focus away from TITLE
//   xwindowtool focused TITLE [PID]       exit 0 if TITLE (or a child) has the focus
//   xwindowtool close TITLE [PID]         sends WM_DELETE_WINDOW
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <QImage>

namespace {

xcb_connection_t* Connection = nullptr;
xcb_screen_t* Screen = nullptr;

xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, window, property, type, 0, 4096), nullptr);
  std::string value;
  if (reply) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return value;
}

// The process that owns window, from the _NET_WM_PID that Qt sets on its
// top-level windows; 0 when the window does not say.
uint32_t WindowPid(xcb_window_t window) {
  const std::string pid = Property(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  uint32_t value = 0;
  if (pid.size() == sizeof value) std::memcpy(&value, pid.data(), sizeof value);
  return value;
}

// The mapped child of the root window whose title is title and, when pid is
// not 0, whose process is pid; 0 if none.
xcb_window_t FindWindow(const std::string& title, uint32_t pid = 0) {
  const xcb_atom_t netName = Atom("_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom("UTF8_STRING");
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Screen->root), nullptr);
  if (!tree) return 0;
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, children[i]), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable &&
        (Property(children[i], netName, utf8) == title ||
         Property(children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title) &&
        (pid == 0 || WindowPid(children[i]) == pid))
      found = children[i];
  }
  std::free(tree);
  return found;
}

bool IsSelfOrAncestor(xcb_window_t ancestor, xcb_window_t window) {
  while (window && window != Screen->root) {
    if (window == ancestor) return true;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, window), nullptr);
    if (!tree) return false;
    window = tree->parent;
    std::free(tree);
  }
  return false;
}

int Grab(const char* file) {
  const uint16_t width = Screen->width_in_pixels, height = Screen->height_in_pixels;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      Connection,
      xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Screen->root, 0, 0, width, height, ~0u),
      nullptr);
  if (!image || image->depth != 24) {
    std::fprintf(stderr, "xwindowtool: cannot read a 24-bit screen image\n");
    return 1;
  }
  // 24-bit depth comes as 32 bits a pixel, blue, green, red, unused.
  const uchar* data = xcb_get_image_data(image);
  QImage picture(data, width, height, width * 4, QImage::Format_RGB32);
  const bool saved = picture.save(QString::fromLocal8Bit(file), "PNG");
  std::free(image);
  if (!saved) std::fprintf(stderr, "xwindowtool: cannot write %s\n", file);
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xwindowtool wait|gone|grab|wmclass|unfocus|focused|close ...\n");
    return 64;
  }
  Connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(Connection)) {
    std::fprintf(stderr, "xwindowtool: no X display\n");
    return 69;
  }
  Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
  const std::string command = argv[1];
  const std::string title = argc > 2 ? argv[2] : "";

  if (command == "grab" && argc == 3) return Grab(argv[2]);
  if ((command == "wait" || command == "gone") && (argc == 4 || argc == 5)) {
    const uint32_t pid = argc == 5 ? uint32_t(std::strtoul(argv[4], nullptr, 10)) : 0;
    const bool wanted = command == "wait";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    while ((FindWindow(title, pid) != 0) != wanted) {
      if (std::chrono::steady_clock::now() > deadline) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  const uint32_t pid = argc == 4 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 0;
  const xcb_window_t window = argc == 3 || argc == 4 ? FindWindow(title, pid) : 0;
  if (!window) {
    std::fprintf(stderr, "xwindowtool: no window \"%s\"%s\n", title.c_str(),
                 pid ? (" of process " + std::to_string(pid)).c_str() : "");
    return 1;
  }
  if (command == "wmclass") {
    std::string wmClass = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // Two strings, each ended by NUL: instance, class.
    const size_t split = wmClass.find('\0');
    if (split == std::string::npos) return 1;
    std::printf("%s %s\n", wmClass.substr(0, split).c_str(), wmClass.c_str() + split + 1);
    return 0;
  }
  if (command == "unfocus") {
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    // A focus request counts only if it is no older than the last focus
    // change. Without a window manager the program asks for the focus with
    // the time of the last event it saw, so it is sent one event (a
    // property change) stamped after this focus change, as any input or
    // window manager traffic would.
    const xcb_atom_t property = Atom("_SQUAREWISE_TEST_TIME");
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8,
                        1, "t");
    xcb_flush(Connection);
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
    const bool away = focus && !IsSelfOrAncestor(window, focus->focus);
    std::free(focus);
    return away ? 0 : 1;
  }
  if (command == "focused") {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
    const bool ours = focus && IsSelfOrAncestor(window, focus->focus);
    std::free(focus);
    return ours ? 0 : 1;
  }
  if (command == "close") {
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(Connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Connection);
    // The X server may drop the requests of a client that has already hung
    // up when it gets to read them (it closes a connection that reports a
    // hang-up), so a tool that exits right after flushing can lose its
    // close request on a busy machine. A round trip makes sure the server
    // has carried the request out before this process ends.
    std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    return 0;
  }
  std::fprintf(stderr, "xwindowtool: unknown command %s\n", command.c_str());
  return 64;
}
