// The text helpers of the player's Play (OrvanePlayerPlay.cpp). Private to the library.
#pragma once

#include <QString>

namespace Orvane {

/// Splits text at the first delimiter: head gets what stands before it, text what follows;
/// without a delimiter head gets all and text becomes empty.
void CutToken(QString &text, const QString &delimiter, QString &head);

} // namespace Orvane
