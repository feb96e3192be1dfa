"""Sends the window given by id (argv[1]) the start of a drag and drop whose source window
has already gone, as a client that ends in the middle of a drag does. A program that takes
part in drag and drop answers the source window, which no longer exists. Uses libX11 through
ctypes, so it needs nothing but Python."""
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_ulong]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    # XClientMessageEvent, padded to the size of an XEvent (24 longs).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


CLIENT_MESSAGE = 33

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
target = int(sys.argv[1], 0)
gone = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
x.XDestroyWindow(display, gone)
x.XSync(display, 0)


def send(name, data):
    m = ClientMessage()
    m.type = CLIENT_MESSAGE
    m.display = display
    m.window = target
    m.message_type = x.XInternAtom(display, name, 0)
    m.format = 32
    for i, value in enumerate(data):
        m.l[i] = value
    x.XSendEvent(display, target, 0, 0, ctypes.byref(m))


uri_list = x.XInternAtom(display, b"text/uri-list", 0)
send(b"XdndEnter", [gone, 5 << 24, uri_list, 0, 0])
send(b"XdndPosition", [gone, 0, (100 << 16) | 100, 0, x.XInternAtom(display, b"XdndActionCopy", 0)])
x.XSync(display, 0)
x.XCloseDisplay(display)
