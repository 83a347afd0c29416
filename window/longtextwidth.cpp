#include "longtextwidth.h"

#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace {

// Characters whose advance alone does not say how wide they are on the line.
bool needsLayout(QChar character)
{
    if (character.unicode() < 0x20 || character.isSurrogate() || character.isMark())
        return true;
    switch (character.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirPDF:
    case QChar::DirPDI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<int> longTextWidth(const QFontMetricsF& metrics, const QString& text)
{
    if (text.size() <= kLongTextLength)
        return std::nullopt;
    // A pattern uses a handful of characters: each one is looked up once.
    QHash<char16_t, qreal> advances;
    qreal width = 0;
    for (const QChar character : text) {
        auto known = advances.constFind(character.unicode());
        if (known == advances.cend()) {
            if (needsLayout(character))
                return std::nullopt;
            known = advances.insert(character.unicode(), metrics.horizontalAdvance(character));
        }
        width += *known;
    }
    return int(std::ceil(width));
}
