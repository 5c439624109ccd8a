#include "platform/SafeFileWriter.h"

#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

// Bytes held in memory before they are handed to the system.
constexpr qsizetype kBlockSize = 64 * 1024;

// The fault a test asked for: the step and its error number.
FileWriteStep g_faultStep = FileWriteStep::None;
int g_faultError = 0;

QFileDevice::FileError errorKindOf(int systemError, FileWriteStep step)
{
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QFileDevice::ResourceError;
    case EACCES:
    case EPERM:
    case EROFS:
        return QFileDevice::PermissionsError;
    default:
        break;
    }
    switch (step) {
    case FileWriteStep::Open: return QFileDevice::OpenError;
    case FileWriteStep::Commit: return QFileDevice::RenameError;
    default: return QFileDevice::WriteError;
    }
}

// The system's own sync of a file's data to the disk: 0, or an error number.
// A file that cannot be synced (some special file systems) is no error.
int syncToDisk(int handle)
{
    if (handle < 0)
        return 0;
#ifdef Q_OS_WIN
    if (::_commit(handle) == 0)
        return 0;
#else
    if (::fsync(handle) == 0)
        return 0;
#endif
    const int error = errno;
    if (error == EINVAL || error == ENOSYS
#ifdef ENOTSUP
        || error == ENOTSUP
#endif
    )
        return 0;
    return error;
}

} // namespace

// The device handed to writers that take one: every write goes through the
// owner's checked write(). It lives as long as its owner (a writer may still
// hold it after a failure), and refuses writes once the file is gone.
class SafeFileWriter::Device : public QIODevice {
public:
    explicit Device(SafeFileWriter &owner) : m_owner(owner) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_owner.write(data, size) ? size : -1;
    }

private:
    SafeFileWriter &m_owner;
};

SafeFileWriter::SafeFileWriter(const QString &path) : m_path(path) {}

SafeFileWriter::~SafeFileWriter()
{
    dropFile();
}

bool SafeFileWriter::open()
{
    dropFile();
    m_device.reset();
    m_failedStep = FileWriteStep::None;
    m_error = QFileDevice::NoError;
    m_errorString.clear();
    m_systemError = 0;
    if (g_faultStep == FileWriteStep::Open)
        return failAsInjected(FileWriteStep::Open);
    m_file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: every write reaches the system at once and is checked here.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failFromFile(FileWriteStep::Open);
    return true;
}

bool SafeFileWriter::isOpen() const
{
    return m_file && m_file->isOpen();
}

QIODevice *SafeFileWriter::device()
{
    if (!isOpen())
        return nullptr;
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return m_device.get();
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (!isOpen())
        return false;
    if (g_faultStep == FileWriteStep::Write)
        return failAsInjected(FileWriteStep::Write);
    m_pending.append(data, qsizetype(size));
    return m_pending.size() < kBlockSize || drain(FileWriteStep::Write);
}

// Hands the bytes held in memory to the system. A write the system takes
// only in part is tried again for the rest: the second try tells why the
// first stopped short (a full disk), which the first does not.
bool SafeFileWriter::drain(FileWriteStep step)
{
    qsizetype done = 0;
    while (done < m_pending.size()) {
        const qint64 written = m_file->write(m_pending.constData() + done, m_pending.size() - done);
        if (written <= 0)
            return failFromFile(step);
        done += qsizetype(written);
    }
    m_pending.clear();
    return true;
}

bool SafeFileWriter::commit()
{
    if (!isOpen())
        return false;
    if (g_faultStep == FileWriteStep::Write)
        return failAsInjected(FileWriteStep::Write);
    if (m_file->error() != QFileDevice::NoError)
        return failFromFile(FileWriteStep::Write);
    // What is still held in memory, then the system's buffers to the disk.
    if (g_faultStep == FileWriteStep::Flush)
        return failAsInjected(FileWriteStep::Flush);
    if (!drain(FileWriteStep::Flush))
        return false;
    if (!m_file->flush())
        return failFromFile(FileWriteStep::Flush);
    if (const int error = syncToDisk(m_file->handle()))
        return fail(FileWriteStep::Flush, errorKindOf(error, FileWriteStep::Flush), qt_error_string(error), error);
    if (g_faultStep == FileWriteStep::Commit)
        return failAsInjected(FileWriteStep::Commit);
    if (!m_file->commit()) {
        // QSaveFile has removed its temporary file, which leaves errno as
        // the rename set it.
        const int systemError = errno;
        const QFileDevice::FileError error = m_file->error();
        const QString reason = m_file->errorString();
        m_file.reset();
        return fail(FileWriteStep::Commit, error == QFileDevice::NoError ? QFileDevice::RenameError : error, reason,
                    SystemErrorBehind(systemError, reason));
    }
    m_file.reset();
    return true;
}

void SafeFileWriter::discard()
{
    dropFile();
}

bool SafeFileWriter::fail(FileWriteStep step, QFileDevice::FileError error, const QString &reason, int systemError)
{
    m_failedStep = step;
    m_error = error;
    m_errorString = reason;
    m_systemError = systemError;
    dropFile();
    return false;
}

bool SafeFileWriter::failAsInjected(FileWriteStep step)
{
    return fail(step, errorKindOf(g_faultError, step), qt_error_string(g_faultError), g_faultError);
}

// Called right after the call of m_file that failed, while errno is still
// that call's.
bool SafeFileWriter::failFromFile(FileWriteStep step)
{
    const int systemError = errno;
    const QFileDevice::FileError error = m_file ? m_file->error() : QFileDevice::UnspecifiedError;
    const QString reason = m_file ? m_file->errorString() : QString();
    return fail(step, error == QFileDevice::NoError ? errorKindOf(0, step) : error, reason,
                SystemErrorBehind(systemError, reason));
}

void SafeFileWriter::dropFile()
{
    m_pending.clear();
    if (!m_file)
        return;
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit();  // with writing cancelled: removes the temporary file
    }
    m_file.reset();
}

int SystemErrorBehind(int error, const QString &reason)
{
    return error != 0 && !reason.isEmpty() && reason == qt_error_string(error) ? error : 0;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    SafeFileWriter file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (reason)
        *reason = ok ? QString() : file.errorString();
    return ok;
}

ScopedFileWriteFault::ScopedFileWriteFault(FileWriteStep step, int systemError)
    : m_previousStep(g_faultStep), m_previousError(g_faultError)
{
    g_faultStep = step;
    g_faultError = systemError;
}

ScopedFileWriteFault::~ScopedFileWriteFault()
{
    g_faultStep = m_previousStep;
    g_faultError = m_previousError;
}

} // namespace platform
