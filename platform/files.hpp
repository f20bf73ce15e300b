// The app's folders (resource, documents, temporary) and the store of small text values, one per file.
// Names are confined to their folder: a name with "..", an absolute path or a backslash is refused.
// Writes are atomic (a temporary file, then a rename), so a crash never leaves half a file.
//
// With write-behind on (the app), a write changes what this store reads at once and is put on disk by a thread
// of its own, in the order the writes were made; flush() waits for them (on suspend and exit, and when the
// store ends). A crash then loses at most the writes still queued, never a file's integrity.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Dir { Resource, Documents, Temporary };

class Files {
 public:
  Files(std::string resourceDir, std::string documentsDir, std::string tempDir, bool writeBehind = false);
  ~Files();  // flushes
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  bool writeBehind() const { return writeBehind_; }
  // Waits until every queued write is on disk; prints the writes that failed since the last report.
  void flush();

  const std::string& dir(Dir d) const;
  // The full path of a name inside a folder; empty when the name would leave it.
  // Subfolders ("art/UI/x.png") are allowed; ".." segments, absolute paths and NUL are not.
  std::string path(const std::string& name, Dir d) const;
  static bool safeName(const std::string& name);

  // One text value per file in the documents folder. loadFile gives the file's first line, from at most
  // its first 4096 bytes, without control bytes (so a huge or binary file reads without harm; an empty
  // file reads ""), or "empty" when the file is missing, unreadable or the name is refused.
  // Writes create missing subfolders inside the folder. With write-behind, true means the name was taken and
  // the write queued; a write that then fails prints a line at the next call to this store (and reads come
  // from the disk again).
  bool saveFile(const std::string& name, const std::string& value);
  std::string loadFile(const std::string& name);

  // Whole file as text (nullopt when missing); only its first maxBytes are read.
  std::optional<std::string> readText(const std::string& name, Dir d, size_t maxBytes = 16 << 20) const;
  bool writeText(const std::string& name, Dir d, const std::string& text);  // atomic; queued with write-behind
  // Line n (1-based) of a text file, without its line ending ("\n" or "\r\n"); nullopt when the file is
  // missing or has no line n. lineCount: "a\nb", "a\nb\n" have 2 lines, "" has 0 (and so has a missing file).
  std::optional<std::string> line(const std::string& name, Dir d, int n) const;
  int lineCount(const std::string& name, Dir d) const;
  bool exists(const std::string& name, Dir d) const;
  bool remove(const std::string& name, Dir d);
  bool rename(const std::string& from, const std::string& to, Dir d);
  // Names of the entries of a folder, sorted; empty when it is missing or the name is refused.
  std::vector<std::string> list(Dir d, const std::string& subdir = "") const;

  // Splits on a separator; empty fields are kept ("a,,b" gives "a", "", "b"); "" gives one empty field.
  static std::vector<std::string> split(const std::string& s, char sep);
  static bool writeAtomic(const std::string& fullPath, const std::string& data);

 private:
  struct Writer;
  // The queued text of a full path (nullopt inside: queued for removal); nullopt when nothing is queued.
  std::optional<std::optional<std::string>> queued(const std::string& fullPath) const;
  void reportFailures();

  std::string dirs_[3];
  bool writeBehind_ = false;
  std::unique_ptr<Writer> writer_;
};

}  // namespace platform
