#include "labelfit.h"

#include "longtextwidth.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>

LabelFit::LabelFit(QWidget& window)
    : QObject(&window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        fit(*label);
        label->installEventFilter(this);
    }
}

bool LabelFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fit(*static_cast<QLabel*>(watched));
    return false;
}

void LabelFit::showText(QLabel& label, const QString& text)
{
    if (text == label.text())
        return; // the label has that text's size already
    label.setText(text);
    fit(label);
}

void LabelFit::fit(QLabel& label)
{
    label.ensurePolished();
    label.resize(textSize(label));
}

// One layout of the text. QLabel's own size hint lays the text out three times (for its minimum
// size as well), and on a long pattern that was most of the cost of a guess. For plain text
// without word wrap, frame, margin, indent or shortcut mark its hint is the text's bounding box in a 2000-pixel
// box, aligned as the label is but not centred. A very long pattern is not laid out for its size
// at all: the paint lays it out once already.
QSize LabelFit::textSize(const QLabel& label)
{
    Q_ASSERT(label.textFormat() == Qt::PlainText && !label.wordWrap() && label.frameWidth() == 0);
    Q_ASSERT(label.margin() == 0 && label.indent() <= 0 && label.minimumWidth() == 0);
    // A buddy makes "&" a shortcut mark that is not drawn; the captions have none.
    Q_ASSERT(!label.buddy() || !label.text().contains(u'&'));
    constexpr int kLayoutBox = 2000;
    const auto alignment = label.alignment() & ~(Qt::AlignHCenter | Qt::AlignVCenter);
    const int flags = int(alignment) | Qt::TextExpandTabs;
    const QMargins margins = label.contentsMargins();
    const QFontMetrics metrics = label.fontMetrics();
    const auto longWidth = longTextWidth(QFontMetricsF(label.font()), label.text());
    const QSize box = longWidth ? QSize(*longWidth, metrics.height())
                                : metrics.boundingRect(0, 0, kLayoutBox - margins.left() - margins.right(), kLayoutBox, flags, label.text()).size();
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    return (box + extra).expandedTo(label.minimumSize());
}
