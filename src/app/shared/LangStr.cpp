/*
 * Looks up catalogue texts in the language named by the Language setting, read anew at each call.
 */
#include "LangStr.h"

#include "Catalogue.h"
#include "SettingsList.h"

QString LangStr(const QString &key)
{
    return Catalogue::text(key, settingsList().value(QStringLiteral("Language")));
}

QString LangCount(const QString &key, qint64 count)
{
    return Catalogue::countText(key, settingsList().value(QStringLiteral("Language")), count);
}
