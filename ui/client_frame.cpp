#include "ui/client_frame.h"

#include <QStyle>

ClientFrame::ClientFrame(QSize clientSize, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The controls are the tab stops; the frame scrolls to the one with focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* client = new QWidget;
    client->setFixedSize(clientSize);
    setWidget(client);
}

void ClientFrame::setRoom(QSize room) {
    room_ = room;
    updateGeometry();
}

QSize ClientFrame::sizeHint() const {
    const QSize whole = client()->size();
    if (!room_.isValid()) return whole;
    // A scroll bar for one direction takes room from the other, which may then
    // need its own.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 2; ++pass) {
        across = whole.width() + (down ? bar : 0) > room_.width();
        down = whole.height() + (across ? bar : 0) > room_.height();
    }
    const QSize wanted = whole + QSize(down ? bar : 0, across ? bar : 0);
    return wanted.boundedTo(room_);
}
