#include "conversion/line_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "conversion/failure_cause.h"
#include "conversion/line_bytes.h"
#include "conversion/line_file_results.h"
#include "conversion/path_length.h"

namespace identstrip {

using line_file_detail::Refuse;
using line_file_detail::Report;

LineFile::LineFile(FileSystem& file_system, const std::string& path)
    : file_system_(file_system), path_(path) {}

LineFile::~LineFile() {
  if (file_) CloseFile();
}

ResultCode LineFile::ResolvePath(std::string& name) const {
  // The path variable is terminated text: it ends at its first NUL, if any.
  name.assign(path_.c_str());
  if (name.empty()) {
    NoteFailure(FailureKind::EmptyName);
    return ERR_INVALID_FILENAME;
  }
  // A file system that cannot make the path full notes why, where it knows.
  const auto full = file_system_.FullPath(name);
  if (!full) return ERR_INVALID_FILENAME;
  if (PathLength(*full) > MAX_FULL_PATH) {
    NoteFailure(FailureKind::PathTooLong);
    return ERR_INVALID_FILENAME;
  }
  return SUCCESS;
}

// The buffer is allocated before any file is touched, so that running out of
// memory never leaves a file emptied or created for nothing.
ResultCode LineFile::ReserveBuffer() {
  if (!buffer_) {
    buffer_.reset(static_cast<char*>(
        ::operator new[](READ_BUFFER_SIZE, std::align_val_t{FILE_PAGE_SIZE}, std::nothrow)));
  }
  if (buffer_) return SUCCESS;
  NoteFailure(FailureKind::OutOfMemory);
  return ERR_NOT_ENOUGH_MEMORY;
}

ResultCode LineFile::Create() {
  if (file_) return Refuse(ERR_FILE_ALREADY_OPEN);
  SetLastFailureCause({});
  std::string name;
  if (const ResultCode code = ResolvePath(name); code != SUCCESS) return Report(code);
  if (const ResultCode code = ReserveBuffer(); code != SUCCESS) return Report(code);
  made_by_create_.reset();
  return Report(file_system_.CreateEmpty(name, made_by_create_));
}

ResultCode LineFile::Open(OpenMode mode) {
  if (file_) return Refuse(ERR_FILE_ALREADY_OPEN);
  if (mode != MODE_READ_WRITE_DENY_WRITE && mode != MODE_READ_ONLY_DENY_WRITE) {
    return Refuse(ERR_ACCESS_DENIED);
  }
  SetLastFailureCause({});
  identity_.reset();
  std::string name;
  if (const ResultCode code = ResolvePath(name); code != SUCCESS) return Report(code);
  if (const ResultCode code = ReserveBuffer(); code != SUCCESS) return Report(code);

  const bool write_access = mode == MODE_READ_WRITE_DENY_WRITE;
  std::unique_ptr<File> file;
  const ResultCode opened =
      write_access ? file_system_.OpenShared(name, file) : file_system_.OpenForReading(name, file);
  if (opened != SUCCESS) return Report(opened);
  return Report(TakeOpenedFile(std::move(file), std::move(name), write_access));
}

// A file whose size cannot be told is closed again.
ResultCode LineFile::TakeOpenedFile(std::unique_ptr<File> file, std::string name,
                                    bool write_access) {
  FileOffset size = 0;
  if (const ResultCode code = file->Size(size); code != SUCCESS) {
    file->Close();
    return code;
  }
  file_ = std::move(file);
  if (auto identity = file_->Identity()) identity_ = identity;
  opened_path_ = std::move(name);
  write_access_ = write_access;
  last_line_cut_ = false;
  StartOver(size);
  return SUCCESS;
}

void LineFile::StartOver(FileOffset size) {
  known_size_ = size;
  buffer_offset_ = 0;
  buffer_valid_ = 0;
  dirty_ = false;
  positioned_ = false;
  next_read_ = 0;
}

ResultCode LineFile::Rewind() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  next_read_ = 0;
  positioned_ = true;
  return Report(SUCCESS);
}

ResultCode LineFile::ReadNext() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!positioned_) return Refuse(ERR_RECORD_NOT_AVAILABLE);
  const ResultCode code = ReadLine();
  if (code != SUCCESS) positioned_ = false;
  return Report(code);
}

// Compiled with the search it makes for every line (flatten): as a call, it
// cost the counting pass a twentieth of its time.
[[gnu::flatten]] ResultCode LineFile::SkipAll(std::int64_t& lines) {
  lines = 0;
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!positioned_) return Refuse(ERR_RECORD_NOT_AVAILABLE);
  for (;;) {
    // The lines whose ends the buffer holds are counted here; the first one
    // it does not, or a byte 26 where a line begins, is left to SkipLine.
    const FileOffset window_end = std::min(known_size_, buffer_offset_ + buffer_valid_);
    if (!dirty_ && next_read_ >= buffer_offset_ && next_read_ < window_end) {
      const char* const window = buffer_.get();
      const char* const stop = window + (window_end - buffer_offset_);
      const char* line = window + (next_read_ - buffer_offset_);
      const char* from = line;
      while (from < stop && *line != END_OF_FILE_MARK) {
        const char* const found = FindLineEnd(from, stop);
        if (stop - found < 2) break;
        if (*found == END_OF_FILE_MARK || found[1] == '\n') {
          line = from = found + (*found == END_OF_FILE_MARK ? 1 : LINE_TERMINATOR.size());
          ++lines;
        } else {
          from = found + 1;  // a CR without LF is text
        }
      }
      next_read_ = buffer_offset_ + static_cast<FileOffset>(line - window);
    }
    if (const ResultCode code = SkipLine(); code != SUCCESS) {
      positioned_ = false;
      return Report(code);
    }
    ++lines;
  }
}

// A line read by ReadLine ends at the first CR LF or byte 26 behind its start
// whether or not it fits the record, since the rest of a cut line is passed
// over up to the same place; only a byte 26 in first place ends the input.
ResultCode LineFile::SkipLine() {
  const FileOffset start = next_read_;
  if (start >= known_size_) return ERR_RECORD_NOT_AVAILABLE;
  if (dirty_ || start < buffer_offset_ || start >= buffer_offset_ + buffer_valid_) {
    if (const ResultCode code = FillBuffer(start); code != SUCCESS) return code;
  }
  const char* const begin = buffer_.get() + (start - buffer_offset_);
  if (*begin == END_OF_FILE_MARK) return ERR_RECORD_NOT_AVAILABLE;
  // Most lines end with a CR LF in the buffer: found at once, here.
  const char* const stop =
      buffer_.get() + (std::min(known_size_, buffer_offset_ + buffer_valid_) - buffer_offset_);
  const char* const found = FindLineEnd(begin, stop);
  if (stop - found >= 2 && found[0] == '\r' && found[1] == '\n') {
    next_read_ = start + static_cast<FileOffset>(found - begin) + LINE_TERMINATOR.size();
    return SUCCESS;
  }
  return SkipRestOfLine(start);
}

ResultCode LineFile::ReadLine() {
  const FileOffset start = next_read_;
  if (start >= known_size_) return ERR_RECORD_NOT_AVAILABLE;

  // The longest storable line and its terminator must be in the buffer.
  const FileOffset wanted_end = std::min<FileOffset>(known_size_, start + LINE_CAPACITY + 2);
  if (dirty_ || start < buffer_offset_ || wanted_end > buffer_offset_ + buffer_valid_) {
    if (const ResultCode code = FillBuffer(start); code != SUCCESS) return code;
  }
  const char* const window = buffer_.get();
  std::size_t at = static_cast<std::size_t>(start - buffer_offset_);
  const std::size_t end = static_cast<std::size_t>(
      std::min(known_size_, buffer_offset_ + buffer_valid_) - buffer_offset_);

  char* const out = record_.BeginRewrite();
  if (at >= end || window[at] == END_OF_FILE_MARK) {
    record_.EndRewrite(0);
    NoteFailure(FailureKind::None);
    return ERR_RECORD_NOT_AVAILABLE;
  }

  // Ordinary bytes are copied many at a time; only CR LF, 26 and tab are
  // judged one by one. The copy may store a little past them, so the bytes behind
  // the line may hold leftovers up to `dirty`: from there on the record
  // holds blanks.
  std::size_t dirty = record_.Extent();
  std::size_t stored = 0;
  bool line_ended = false;
  while (stored < LINE_CAPACITY) {
    // Every byte stores at least one character, so a run of ordinary bytes
    // never needs more than the room that is left.
    const std::size_t room = std::min(end - at, LINE_CAPACITY - stored);
    const std::size_t run = CopyOrdinary(window + at, out + stored, room, end - at);
    dirty = std::max(dirty, stored + std::min(room, run + COPY_OVERRUN));
    at += run;
    stored += run;
    if (run == room) {
      // The record is full, or the file ends here.
      line_ended = at == end;
      break;
    }
    const char c = window[at++];
    if (c == '\t') {
      // A run of tabs is expanded at once; only positions that may hold
      // leftovers need the blanks written.
      std::size_t next = std::min(LINE_CAPACITY, (stored / TAB_STOP + 1) * TAB_STOP);
      while (next < LINE_CAPACITY && at < end && window[at] == '\t') {
        ++at;
        next = std::min(LINE_CAPACITY, next + TAB_STOP);
      }
      if (stored < dirty) std::memset(out + stored, BLANK, std::min(next, dirty) - stored);
      stored = next;
    } else if (c == END_OF_FILE_MARK) {
      line_ended = true;
      break;
    } else if (at < end && window[at] == '\n') {
      ++at;
      line_ended = true;
      break;
    } else {
      out[stored++] = c;  // a CR without LF is text
    }
  }
  record_.EndRewrite(stored, std::max(dirty, stored));

  next_read_ = buffer_offset_ + at;
  last_line_cut_ = false;
  if (line_ended) return SUCCESS;
  // The record is full. The line lost nothing if its end comes right here:
  // the buffer holds the line's first LINE_CAPACITY + 2 bytes, so the two
  // bytes that tell are in it.
  last_line_cut_ = !(at == end || window[at] == END_OF_FILE_MARK ||
                     (window[at] == '\r' && at + 1 < end && window[at + 1] == '\n'));
  return SkipRestOfLine(next_read_);
}

// The record is full: the rest of the line up to and including its CR LF or
// byte 26, or up to the end of the file, is passed over. The window is
// searched with memchr rather than byte by byte: a line may run for
// gigabytes, and both passes over the input skip it.
ResultCode LineFile::SkipRestOfLine(FileOffset at) {
  while (at < known_size_) {
    FileOffset window_end = std::min(known_size_, buffer_offset_ + buffer_valid_);
    if (at < buffer_offset_ || at >= window_end) {
      if (const ResultCode code = FillBuffer(at); code != SUCCESS) return code;
      window_end = std::min(known_size_, buffer_offset_ + buffer_valid_);
      if (at >= window_end) break;
    }
    const char* const begin = buffer_.get() + (at - buffer_offset_);
    const char* const stop = buffer_.get() + (window_end - buffer_offset_);
    const char* const found = FindLineEnd(begin, stop);
    at += static_cast<FileOffset>(found - begin);
    if (found == stop) continue;
    if (*found == END_OF_FILE_MARK) {
      ++at;
      break;
    }
    if (found + 1 == stop && window_end < known_size_) {
      // A CR in the window's last byte needs the byte after it to be judged.
      if (const ResultCode code = FillBuffer(at); code != SUCCESS) return code;
      continue;
    }
    if (found + 1 < stop && found[1] == '\n') {
      at += 2;
      break;
    }
    ++at;  // a CR without LF, or the file's last byte
  }
  next_read_ = at;
  return SUCCESS;
}

ResultCode LineFile::FillBuffer(FileOffset offset) {
  if (dirty_) {
    if (const ResultCode code = Flush(); code != SUCCESS) return code;
    dirty_ = false;
  }
  // From the start of the page that holds `offset`: into the page-aligned
  // buffer the system copies whole pages up to three times as fast as pages
  // cut across.
  const FileOffset from = offset - offset % FILE_PAGE_SIZE;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<FileOffset>(READ_BUFFER_SIZE, known_size_ - from));
  std::size_t got = 0;
  const ResultCode code = file_->ReadAt(from, std::span<char>(buffer_.get(), wanted), got);
  buffer_offset_ = from;
  buffer_valid_ = code == SUCCESS && got == wanted ? got : 0;
  if (code != SUCCESS) return code;
  // Fewer bytes than the size taken at Open: a program that ignores the
  // sharing rules has cut the file short. Reading on would end the input in
  // the middle of a line and the lines after it would be silently missing.
  if (got < wanted) {
    NoteFailure(FailureKind::CutShort);
    return ERR_ACCESS_DENIED;
  }
  return SUCCESS;
}

ResultCode LineFile::Append() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!write_access_) return Refuse(ERR_ACCESS_DENIED, FailureKind::ReadOnly);
  const std::string_view text = record_.Content();
  const std::size_t size = text.size() + LINE_TERMINATOR.size();
  if (const ResultCode code = MakeRoom(size); code != SUCCESS) return Report(code);
  char* const to = WriteCursor();
  std::memcpy(to, text.data(), text.size());
  std::memcpy(to + text.size(), LINE_TERMINATOR.data(), LINE_TERMINATOR.size());
  TakeWritten(size);
  return Report(SUCCESS);
}

// While more lines follow, only the file's whole pages are written: the
// system copies a write that starts and ends on a page boundary, from a
// page-aligned buffer, about a quarter faster than one that splits pages.
// The few bytes of the last page move to the buffer's start, unless they are
// all there is or the room asked for would not fit behind them.
ResultCode LineFile::WriteToMakeRoom(std::size_t bytes) {
  if (!dirty_) {
    // Writing starts behind the known size; read-ahead bytes are dropped.
    buffer_offset_ = known_size_;
    buffer_valid_ = 0;
    dirty_ = true;
  }
  if (bytes <= WriteRoom()) return SUCCESS;
  const auto last_page =
      static_cast<std::size_t>((buffer_offset_ + buffer_valid_) % FILE_PAGE_SIZE);
  const bool keep_last_page = last_page < buffer_valid_ && bytes <= FILE_BUFFER_SIZE - last_page;
  return WriteBuffered(keep_last_page ? buffer_valid_ - last_page : buffer_valid_);
}

ResultCode LineFile::Flush() {
  return WriteBuffered(buffer_valid_);
}

// Writes the first `count` buffered bytes and keeps the rest at the buffer's
// start. After a failure the known size is cut back to what really reached
// the file and nothing stays buffered, so later lines never leave a gap.
ResultCode LineFile::WriteBuffered(std::size_t count) {
  std::size_t written = 0;
  const ResultCode code =
      file_->WriteAt(buffer_offset_, std::span<const char>(buffer_.get(), count), written);
  if (code != SUCCESS) {
    known_size_ = buffer_offset_ + written;
    buffer_offset_ = known_size_;
    buffer_valid_ = 0;
    return ERR_ACCESS_DENIED;
  }
  std::memmove(buffer_.get(), buffer_.get() + count, buffer_valid_ - count);
  buffer_offset_ += count;
  buffer_valid_ -= count;
  return SUCCESS;
}

ResultCode LineFile::Close() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  return Report(CloseFile());
}

// Writes the buffered bytes and asks the system to put the file on disk; the
// first failure is the result, reported as a refusal to take the bytes.
ResultCode LineFile::WriteOut() {
  ResultCode code = SUCCESS;
  if (dirty_) {
    code = Flush();
    dirty_ = false;
  }
  if (file_->Commit() != SUCCESS && code == SUCCESS) code = ERR_ACCESS_DENIED;
  return code;
}

// A file written to is written out before it is released; only a file opened
// for reading goes without a commit.
ResultCode LineFile::CloseFile() {
  ResultCode code = write_access_ ? WriteOut() : SUCCESS;
  if (file_->Close() != SUCCESS && code == SUCCESS) code = ERR_ACCESS_DENIED;
  ReleaseFile();
  return code;
}

void LineFile::ReleaseFile() {
  file_.reset();
  write_access_ = false;
  StartOver(0);
}

ResultCode LineFile::Remove() {
  if (file_) return Refuse(ERR_FILE_ALREADY_OPEN);
  SetLastFailureCause({});
  std::string name;
  if (const ResultCode code = ResolvePath(name); code != SUCCESS) return Report(code);
  return Report(file_system_.Remove(name));
}

ResultCode LineFile::RemoveCreated() {
  if (file_) return Refuse(ERR_FILE_ALREADY_OPEN);
  SetLastFailureCause({});
  std::string name;
  if (const ResultCode code = ResolvePath(name); code != SUCCESS) return Report(code);
  if (!made_by_create_) return Refuse(ERR_ACCESS_DENIED);
  return Report(file_system_.RemoveCreated(name, *std::exchange(made_by_create_, std::nullopt)));
}

}  // namespace identstrip
