#pragma once

#include <QString>
#include <QStringList>

// "dravelo-track share": a range of the recordings as one video to send,
// with speed, time and place drawn on it.
class LuShareCommand
{
public:
    static const char *summary();
    static QString help();
    static int run(const QStringList &arguments);
};
