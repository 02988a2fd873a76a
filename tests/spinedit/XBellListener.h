#pragma once

// The X server's bell as XKB reports it, heard on a connection of its own to $DISPLAY: what the
// player hears, where the beep's seam only shows that it was asked for.
class XBellListener final
{
public:
    XBellListener();
    ~XBellListener();
    XBellListener(const XBellListener &) = delete;
    XBellListener &operator=(const XBellListener &) = delete;

    bool isListening() const { return m_listening; }
    // The bells rung so far by every client, once the application's own X requests have all
    // reached the server.
    int rings();

private:
    struct _XDisplay *m_display = nullptr;
    int m_xkbEvent = 0;
    bool m_listening = false;
    int m_rings = 0;
};
