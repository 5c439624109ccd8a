#pragma once
// Reading and writing zip archives in tests (workbooks are zip archives).

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

// Every entry's uncompressed bytes by name; empty when the archive cannot be read.
std::map<std::string, std::string> ReadZipEntries(const QString &path);

// Entry names in archive order.
std::vector<std::string> ZipEntryNames(const QString &path);

// Writes an archive with these entries in this order; false on failure.
bool WriteZip(const QString &path, const std::vector<std::pair<std::string, std::string>> &entries);

} // namespace testenv
