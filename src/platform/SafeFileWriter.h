#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the
// target's folder, which replaces the target only once every write, the flush
// to the disk and the rename have succeeded. On any failure the temporary
// file is removed, an earlier file of that name stays as it was (or stays
// absent), and errorString() gives the system's reason ("No space left on
// device", "Permission denied").
//
// Every step is checked: opening, each write (a write the system takes only
// in part is tried again for the rest, so that a full disk is named as such),
// the flush of what is still held in memory, the system's sync to the disk,
// and the rename. QSaveFile alone is not enough: its commit() renames a file
// whose last buffered bytes could not be written, leaving an empty or cut
// file in place, and a write it took in part reports "Unknown error".
//
// Writers that take a device (a picture, a PDF writer) write into device()
// and call commit(): their writes go through write(), and commit() reports
// the first that failed even when the writer did not look.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;

namespace platform {

// The steps of a write; FileWriteStep::None when nothing failed.
enum class FileWriteStep { None, Open, Write, Flush, Commit };

class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();  // an uncommitted file is discarded
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Creates the temporary file beside the target (the folder must exist).
    bool open();
    bool isOpen() const;
    // The temporary file, for writers that take a device; null when not open.
    QIODevice *device();
    // Writes all of bytes (held in memory up to a block), or fails: the file
    // is then discarded and every further call fails.
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // Checks every write made so far, flushes to the disk and renames the file
    // into place. False when any step failed; the file is then discarded.
    bool commit();
    // Drops the temporary file; the target is not touched.
    void discard();

    QString path() const { return m_path; }
    // After a failure: the step, Qt's kind of error and the system's reason.
    FileWriteStep failedStep() const { return m_failedStep; }
    QFileDevice::FileError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // The system's error number (errno) behind that reason: EROFS, EACCES,
    // ENOSPC...; 0 when the failure came with none (a check of Qt's own).
    int systemError() const { return m_systemError; }

private:
    bool fail(FileWriteStep step, QFileDevice::FileError error, const QString &reason, int systemError);
    bool failAsInjected(FileWriteStep step);
    bool failFromFile(FileWriteStep step);
    bool drain(FileWriteStep step);
    void dropFile();

    class Device;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<Device> m_device;
    QByteArray m_pending;  // written, not yet handed to the system
    FileWriteStep m_failedStep = FileWriteStep::None;
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_errorString;
    int m_systemError = 0;
};

// The system's error number behind a failure Qt told with reason: error
// (errno as read right after the call that failed) when reason is that
// number's text, else 0 (Qt's own check failed, and errno is not its cause).
int SystemErrorBehind(int error, const QString &reason);

// Writes bytes as path through a SafeFileWriter. False with the system's
// reason in reason (when given) on failure.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Tests: while an instance lives, the given step of every SafeFileWriter
// fails as the system would with the error number (errno) given, e.g. ENOSPC
// for a full disk. The failure is checked where the real one would show.
class ScopedFileWriteFault {
public:
    ScopedFileWriteFault(FileWriteStep step, int systemError);
    ~ScopedFileWriteFault();
    ScopedFileWriteFault(const ScopedFileWriteFault &) = delete;
    ScopedFileWriteFault &operator=(const ScopedFileWriteFault &) = delete;

private:
    FileWriteStep m_previousStep;
    int m_previousError;
};

} // namespace platform
