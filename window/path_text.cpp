/*
 * Converts between path bytes and shown text: bytes are read as UTF-8, and text goes back through
 * the local file name encoding. A name that held undecodable bytes is recovered by matching it
 * against its folder's entries.
 */
#include "path_text.h"

#include <QFile>

#include <dirent.h>
#include <optional>

namespace twinpics {

QString displayText(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

// The one entry of folder whose name reads as name, or nothing.
std::optional<std::string> entryReadAs(const std::string& folder, const QString& name) {
    // An empty folder means the root, because pathBytes starts building from an empty string.
    DIR* stream = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (stream == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (const dirent* item = ::readdir(stream)) {
        // Every match is counted; found keeps the first.
        if (displayText(item->d_name) == name && ++matches == 1)
            found = item->d_name;
    }
    ::closedir(stream);
    // Two entries that read the same are ambiguous, so neither is returned.
    return matches == 1 ? found : std::nullopt;
}

} // namespace

std::string pathBytes(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(path).toStdString();
    std::string bytes;
    // Empty parts are skipped and each kept part is prefixed with "/", so the result always starts
    // at the root.
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        const auto entry = part.contains(QChar::ReplacementCharacter)
                               ? entryReadAs(bytes, part)
                               : std::optional(QFile::encodeName(part).toStdString());
        // When no single entry matches, the part's encoded text is used as it reads.
        bytes += "/" + entry.value_or(QFile::encodeName(part).toStdString());
    }
    // A path with no parts, such as "/", gives the root.
    return bytes.empty() ? "/" : bytes;
}

} // namespace twinpics
