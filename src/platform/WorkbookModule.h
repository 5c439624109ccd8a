#pragma once
// The workbook module (parvane_workbook, see workbook/WorkbookEditor.h):
// loaded on first use, and only from the folder of the running executable,
// never from a path that settings, the environment or the current folder
// could choose. It stays loaded until the program ends.

#include "platform/workbook/WorkbookEditor.h"

#include <QString>

#include <memory>

namespace platform {

// A new editor from the module; null, with *error naming the module file
// and the reason, when the module cannot be loaded.
std::unique_ptr<workbook::Editor> makeWorkbookEditor(QString *error);

// Tests: while one lives, the module is looked for at `file` in place of
// the one beside the executable (a missing file shows the failure).
class ScopedWorkbookModuleFile {
    Q_DISABLE_COPY_MOVE(ScopedWorkbookModuleFile)

public:
    explicit ScopedWorkbookModuleFile(const QString &file);
    ~ScopedWorkbookModuleFile();

private:
    QString previous;
};

} // namespace platform
