// Board files written with the system's own codecs.
#include "board/board_writer.h"

#include <fstream>
#include <stdexcept>

#include "board/record_encoders.h"
#include "host/dir_name.h"

namespace qx::board {

AreaRecord makeArea(const AreaSpec& fields) {
  AreaRecord area;
  area.title.assign(fields.title);
  area.dirName.assign(fields.dirName);
  area.filePath.assign(fields.filePath);
  area.password.assign(fields.password);
  area.dsl = fields.dsl;
  area.arFlag = static_cast<uint8_t>(fields.arFlag);
  return area;
}

DirEntry makeEntry(const EntrySpec& fields) {
  DirEntry entry;
  entry.fileName.assign(toDirName(fields.name));
  entry.description.assign(fields.description);
  entry.sizeBlocks = fields.sizeBlocks;
  entry.uploader.assign(fields.uploader);
  entry.dateText.assign(fields.dateText);
  entry.dayNumber = fields.dayNumber;
  entry.entryFlags = fields.entryFlags;
  return entry;
}

// The count goes into sizeBlocks, the field in which an entry keeps its size. Nothing else marks
// the record as a header, so dirFileBytes puts it first.
DirEntry makeHeader(uint16_t entryCount) {
  DirEntry header;
  header.sizeBlocks = entryCount;
  return header;
}

std::vector<uint8_t> statusRecordBytes(const SystemRecord& system) {
  // The buffer must have the full record size and start as zeros, because encodeSystemRecord
  // writes just its five fields and leaves the bytes between them as it finds them.
  std::vector<uint8_t> bytes(kSystemRecordSize, 0);
  encodeSystemRecord(system, bytes.data());
  return bytes;
}

std::vector<uint8_t> areaTableBytes(const std::vector<AreaSpec>& areas) {
  std::vector<uint8_t> bytes(areas.size() * kAreaRecordSize, 0);
  // Record i starts at i * kAreaRecordSize, with no header ahead of the first, so the areas stand
  // in the file in the order of the list. An empty list gives no bytes.
  for (size_t i = 0; i < areas.size(); ++i)
    encodeAreaRecord(makeArea(areas[i]), bytes.data() + i * kAreaRecordSize);
  return bytes;
}

std::vector<uint8_t> dirFileBytes(const std::vector<EntrySpec>& entries) {
  std::vector<DirEntry> records;
  records.reserve(entries.size());
  for (const EntrySpec& fields : entries) records.push_back(makeEntry(fields));
  // The vector now holds DirEntry, so this calls the overload below and not this function again;
  // its default adds the header.
  return dirFileBytes(records);
}

std::vector<uint8_t> dirFileBytes(const std::vector<DirEntry>& entries, bool withHeader) {
  std::vector<DirEntry> records;
  if (withHeader) records.push_back(makeHeader(static_cast<uint16_t>(entries.size())));
  records.insert(records.end(), entries.begin(), entries.end());
  std::vector<uint8_t> bytes(records.size() * kDirEntrySize, 0);
  for (size_t i = 0; i < records.size(); ++i)
    encodeDirEntry(records[i], bytes.data() + i * kDirEntrySize);
  return bytes;
}

void writeFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  // Binary mode keeps CR LF and record bytes as given on hosts that translate line ends. An
  // existing file is emptied first. A missing directory is not created and ends in the exception,
  // so callers make it beforehand.
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + hostPath);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

void writeFile(const std::string& hostPath, std::string_view text) {
  writeFile(hostPath, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> readFile(const std::string& hostPath) {
  // Opening at the end lets tellg give the size; without the seek back to 0 the read would start
  // at the end and get nothing.
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + hostPath);
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::string readText(const std::string& hostPath) {
  std::vector<uint8_t> bytes = readFile(hostPath);
  return std::string(bytes.begin(), bytes.end());
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace qx::board
