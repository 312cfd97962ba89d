#pragma once

#include <QString>

// The text of a catalogue key in the interface language, read afresh from the setting
// Language at every call; an unknown key gives the empty text.
QString LangStr(const QString &key);
// A counted text of the catalogue in the interface language, with `count` put in for "%1" and
// the counted word in the form that number takes.
QString LangCount(const QString &key, qint64 count);
