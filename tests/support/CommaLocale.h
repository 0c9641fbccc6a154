#pragma once

#include <clocale>
#include <cstring>
#include <string>

// Puts the process into a locale whose decimal separator is a comma for the
// life of the object, as on a German or Russian desktop. ok() tells whether
// such a locale exists here (the test command installs them).
class CommaLocale
{
public:
    CommaLocale()
    {
        const char *old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        for (const char *name : {"de_DE.UTF-8", "ru_RU.UTF-8", "de_DE.utf8", "ru_RU.utf8"}) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                m_ok = true;
                return;
            }
        }
        std::setlocale(LC_ALL, m_old.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};
