#pragma once
// Switches both Qt's default locale and the C library's locale for the life of
// the guard, so a test can show that output does not follow the user's locale.

#include <QLocale>
#include <clocale>
#include <string>

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale &locale, const char *cLocale)
        : m_previousQt(QLocale())
    {
        const char *current = std::setlocale(LC_ALL, nullptr);
        m_previousC = current ? current : "C";
        QLocale::setDefault(locale);
        // Falls back to C silently when the system lacks the locale; the Qt
        // default still changes.
        std::setlocale(LC_ALL, cLocale);
    }
    ~LocaleGuard()
    {
        QLocale::setDefault(m_previousQt);
        std::setlocale(LC_ALL, m_previousC.c_str());
    }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

    static LocaleGuard french() { return LocaleGuard(QLocale(QLocale::French, QLocale::France), "fr_FR.UTF-8"); }
    static LocaleGuard english() { return LocaleGuard(QLocale(QLocale::English, QLocale::UnitedStates), "C"); }

private:
    QLocale m_previousQt;
    std::string m_previousC;
};

// Runs `check` once under an English/C locale and once under French.
template <typename F>
void inBothLocales(F check)
{
    {
        LocaleGuard guard = LocaleGuard::english();
        check("en");
    }
    {
        LocaleGuard guard = LocaleGuard::french();
        check("fr");
    }
}
