#include "library/store.h"

#include "library/engines.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "platform/process.h"

#include <algorithm>

namespace dravik::library {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isServerUrl(std::string_view url) {
    return startsWith(url, "postgresql://") || startsWith(url, "postgres://");
}

} // namespace

DriveRef DriveRef::parse(std::string_view text) {
    if (!text.empty() && text.size() < 19 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return byId(std::stoll(std::string(text)));
    const bool pathLike = text == "." || text == ".." || text.find('/') != std::string_view::npos ||
                          (kWindows && text.find('\\') != std::string_view::npos);
    if (pathLike)
        return byPath(std::string(text));
    return byLabel(std::string(text));
}

FindTerm FindTerm::parse(std::string_view term) {
    const std::size_t split = term.find_first_of("=~");
    if (split == std::string_view::npos || split == 0)
        throw LibraryError("A find term is NAME=VALUE or NAME~TEXT: " + std::string(term));
    return {std::string(term.substr(0, split)), std::string(term.substr(split + 1)),
            term[split] == '=' ? Match::Exact : Match::Part};
}

const std::vector<std::string>& defaultMatchNames() {
    static const std::vector<std::string> names = {
        "Family", "Code FW", "PCBA Pn. IDE Label", "PCBA Config", "HDA Module", "Check sum ROM"};
    return names;
}

const std::vector<std::string>& summaryRowNames() {
    static const std::vector<std::string> names = {"Family", "Code FW", "Serial",
                                                   "PCBA Pn. IDE Label"};
    return names;
}

StoredState storedState(Store& store, const std::string& folder) {
    return storedStates(store, {folder}).front();
}

std::vector<StoredState> storedStates(Store& store, const std::vector<std::string>& folders) {
    // The absolute path of each folder; empty where there is no folder.
    std::vector<std::string> paths;
    std::vector<std::string> asked;
    for (const std::string& folder : folders) {
        std::string path;
        try {
            if (isFolder(folder))
                path = absoluteFolder(folder);
        } catch (const Error&) {
            // Decoding the folder raises it again, for its outcome.
        }
        if (!path.empty())
            asked.push_back(path);
        paths.push_back(std::move(path));
    }
    const std::map<std::string, std::vector<StoredFile>> stored = store.storedFilesOf(asked);
    std::vector<StoredState> states;
    for (const std::string& path : paths) {
        const auto kept = path.empty() ? stored.end() : stored.find(path);
        if (kept == stored.end()) {
            states.push_back(StoredState::Absent);
            continue;
        }
        const std::vector<StoredFile> now = folderFiles(path);
        const bool same = std::equal(kept->second.begin(), kept->second.end(), now.begin(), now.end(),
                                     [](const StoredFile& a, const StoredFile& b) {
                                         return a.name == b.name && a.size == b.size &&
                                                a.modified == b.modified;
                                     });
        states.push_back(same ? StoredState::Unchanged : StoredState::Changed);
    }
    return states;
}

DriveSummary resolveOne(Store& store, const DriveRef& ref) {
    const std::vector<DriveSummary> drives = store.lookUp(ref);
    const std::string named = ref.kind == DriveRef::Kind::Id ? std::to_string(ref.id) : ref.text;
    if (drives.empty())
        throw LibraryError("No drive " + named + " in the library " + store.name());
    if (drives.size() > 1)
        throw LibraryError(std::to_string(drives.size()) + " drives of the library " +
                           store.name() + " are labelled " + named + "; name one by its id");
    return drives.front();
}

std::string storedPath(const std::string& path) {
    if (isFolder(path))
        return absoluteFolder(path);
    return resolvePath(currentDirectory(), path);
}

std::string chosenLibraryUrl(const std::optional<std::string>& given) {
    return given ? *given : environmentVariable("DRAVIK_LIBRARY");
}

std::string defaultLibraryPath() {
    const std::string folder = dataFolder();
    if (folder.empty())
        throw LibraryError("No library: " + std::string(noDataFolderText()));
    return joinPath(folder, "library.sqlite");
}

std::string maskedUrl(std::string_view url) {
    if (!isServerUrl(url))
        return std::string(url);
    std::string masked(url);
    // postgresql://user:password@host/...: the password sits between the
    // first ":" after the scheme and the last "@" of the authority.
    const std::size_t authority = masked.find("://") + 3;
    const std::size_t end = masked.find_first_of("/?", authority);
    const std::size_t at = masked.rfind('@', end == std::string::npos ? masked.size() : end);
    if (at != std::string::npos && at > authority) {
        const std::size_t colon = masked.find(':', authority);
        if (colon < at)
            masked.replace(colon + 1, at - colon - 1, "****");
    }
    // A password given as a parameter ("?password=...") too.
    for (std::size_t at = masked.find("password="); at != std::string::npos;
         at = masked.find("password=", at + 1)) {
        const std::size_t start = at + 9;
        const std::size_t stop = masked.find('&', start);
        masked.replace(start, (stop == std::string::npos ? masked.size() : stop) - start, "****");
    }
    return masked;
}

std::unique_ptr<Store> openStore(const std::string& url) {
    if (url.empty())
        return openSqliteStore(defaultLibraryPath());
    if (isServerUrl(url))
        return openPostgresStore(url);
    for (std::string_view scheme : {"sqlite:", "file:"}) {
        if (startsWith(url, scheme))
            return openSqliteStore(url.substr(scheme.size()));
    }
    return openSqliteStore(url);
}

} // namespace dravik::library
