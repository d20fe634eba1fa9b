#include "ui/one_line_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);

class OneLineLabelAccessible : public QAccessibleWidget {
public:
    explicit OneLineLabelAccessible(OneLineLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    // Asked each time: the interface may be made before the label is told it
    // is a status line.
    QAccessible::Role role() const override {
        const auto* label = static_cast<const OneLineLabel*>(widget());
        return label->isStatusLine() ? QAccessible::StatusBar : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        const auto* label = static_cast<const OneLineLabel*>(widget());
        if (!label->accessibleName().isEmpty()) return label->accessibleName();
        const QString caption = label->displayText();
        // The status line is blank until the first search; it still needs a name.
        return caption.isEmpty() ? label->blankName() : caption;
    }
};

QAccessibleInterface* oneLineLabelAccessible(const QString& className, QObject* object) {
    if (className != "OneLineLabel"_L1 || !object || !object->isWidgetType()) return nullptr;
    return new OneLineLabelAccessible(static_cast<OneLineLabel*>(object));
}

// One-line labels are read by a screen reader as they are drawn: the caption
// without its line breaks, followed as it changes; a blank label is read by its
// blank name. Takes effect for labels whose accessible interface
// has not been made yet, so it runs before the first label gets its text.
void readOneLineLabelsAsDrawn() {
    QAccessible::installFactory(oneLineLabelAccessible);  // ignores a second install
}

// WCAG 2 relative luminance and contrast ratio: the measure a reader's
// accessibility check applies to text on its background.
double luminance(QColor colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

double contrast(QColor a, QColor b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// What normal text needs to be read.
constexpr double readableContrast = 4.5;

// Black as defined where it can be read, else the palette's own text colour,
// else white.
QColor readableBlack(QColor background, QColor paletteText) {
    if (contrast(black, background) >= readableContrast) return black;
    if (contrast(paletteText, background) >= readableContrast) return paletteText;
    return white;
}

// `colour` moved toward `target` by `share` (0 to 1).
QColor blend(QColor colour, QColor target, double share) {
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    return QColor::fromRgbF(float(mix(colour.redF(), target.redF())),
                            float(mix(colour.greenF(), target.greenF())),
                            float(mix(colour.blueF(), target.blueF())));
}

// The colour where it can be read on `background`; else the nearest shade of
// it toward black on a light background, toward white on a dark one.
QColor readableShade(QColor colour, QColor background) {
    const QColor target =
        contrast(black, background) >= contrast(white, background) ? black : white;
    constexpr int steps = 255;
    for (int step = 0; step <= steps; ++step) {
        const QColor shade = blend(colour, target, double(step) / steps);
        if (contrast(shade, background) >= readableContrast) return shade;
    }
    return target;
}

}  // namespace

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    readOneLineLabelsAsDrawn();
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
}

QString OneLineLabel::displayText() const {
    QString shown = text();
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    return shown;
}

void OneLineLabel::setDefinedColour(QColor colour) {
    definedColour_ = colour;
    applyColour();
}

void OneLineLabel::applyColour() {
    if (!definedColour_.isValid()) return;
    // The label draws no background of its own: the window's shows through.
    const QColor background = palette().color(QPalette::Window);
    QColor wanted;
    if (definedColour_ == black) {
        // The label's own text colour is overridden; the surrounding one is the palette's.
        const QPalette surrounding =
            parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        wanted = readableBlack(background, surrounding.color(QPalette::WindowText));
    } else {
        wanted = readableShade(definedColour_, background);
    }
    if (palette().color(QPalette::WindowText) == wanted &&
        palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    // Only the text colour is the label's own: the background and the rest
    // keep following the window's palette, so a later change reaches them.
    QPalette colours;
    colours.setColor(QPalette::WindowText, wanted);
    setPalette(colours);
}

void OneLineLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The desktop's palette may change while the window is open; setting the
    // colour raises this event once more, and then finds nothing to change.
    if (event->type() == QEvent::PaletteChange) applyColour();
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine,
                          palette(), isEnabled(), displayText(), foregroundRole());
}
