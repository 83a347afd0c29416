#pragma once

// What the game says while it runs, as Qt strings. The captions that never change stand in the
// form.

#include "gametexts.h"

#include <QString>

namespace texts {

inline const QString kEmptyWord = QString::fromUtf16(gametexts::kEmptyWord);
inline const QString kWon = QString::fromUtf16(gametexts::kWon);
inline const QString kLost = QString::fromUtf16(gametexts::kLost);
inline const QString kTries = QString::fromUtf16(gametexts::kTries);
inline const QString kTriesAfterReset = QString::fromUtf16(gametexts::kTriesAfterReset);

} // namespace texts
