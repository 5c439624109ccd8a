#pragma once
// A small file system of its own (tmpfs) mounted on a folder for the life of
// the object: the real full disk or read-only disk of a test. Mounting needs
// the right to (root on Linux); where it is refused, mounted() is false and
// failure() tells why, and the test skips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace testenv {

class ScratchMount {
public:
    // options as mount(8) takes them for tmpfs ("size=64k").
    ScratchMount(const QString &folder, const char *options, bool readOnly = false)
        : m_at(QFile::encodeName(folder))
    {
#ifdef Q_OS_LINUX
        if (::mount("tmpfs", m_at.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options) == 0)
            m_mounted = true;
        else
            m_failure = qt_error_string(errno);
#else
        Q_UNUSED(options);
        Q_UNUSED(readOnly);
        m_failure = QStringLiteral("Linux only");
#endif
    }
    ~ScratchMount()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
#endif
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString failure() const { return m_failure; }

private:
    QByteArray m_at;
    bool m_mounted = false;
    QString m_failure;
};

} // namespace testenv
