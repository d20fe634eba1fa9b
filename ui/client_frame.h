// The frame around the window's fixed client area. Where the window fits the
// screen it is exactly the client area and shows nothing of its own; where it
// does not (a large scale factor on a small screen), it takes the room the
// screen leaves and scrolls the client area, so every control stays reachable.
#pragma once

#include <QScrollArea>
#include <QSize>

class ClientFrame : public QScrollArea {
    Q_OBJECT

public:
    // Takes a fixed client area of `clientSize`; controls go into client().
    ClientFrame(QSize clientSize, QWidget* parent);

    QWidget* client() const { return widget(); }

    // The most the frame may take, from the screen's room; an invalid size
    // lets it take the whole client area.
    void setRoom(QSize room);

    // The client area, with the scroll bars it needs where the room is too small.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize room_;
};
