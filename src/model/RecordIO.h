// Byte files of the project, clipboard and backup formats, and one symmetric
// record description: the same code path writes and reads every record, so
// the two directions cannot drift apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

// The input/output error that ends a file operation (a truncated file).
class FileIoError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Bytes being written; saved to disk by the caller in one go.
class ByteWriter {
public:
  void put(std::uint8_t b) { data_.push_back(static_cast<char>(b)); }
  const std::string& data() const { return data_; }
  std::size_t size() const { return data_.size(); }

private:
  std::string data_;
};

// Bytes being read; reading past the end throws FileIoError. Bytes held
// elsewhere are read where they are (a whole project is not copied); a
// temporary text is kept.
class ByteReader {
public:
  explicit ByteReader(const std::string& data) : data_(data) {}
  explicit ByteReader(std::string&& data) : owned_(std::move(data)), data_(owned_) {}
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  std::uint8_t get() {
    if (pos_ >= data_.size()) throw FileIoError("read past end of file");
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  bool atEnd() const { return pos_ >= data_.size(); }
  std::size_t position() const { return pos_; }

private:
  std::string owned_;
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Either writes the fields it is given or reads them back into the same
// variables. Words are stored low byte first, texts as a length byte and the
// characters.
class RecordIO {
public:
  explicit RecordIO(ByteWriter& w) : writer_(&w) {}
  explicit RecordIO(ByteReader& r) : reader_(&r) {}

  bool loading() const { return reader_ != nullptr; }

  void u8(std::uint8_t& v) {
    if (writer_)
      writer_->put(v);
    else
      v = reader_->get();
  }
  // A flag byte: written as 0/1, read as true only when it is 1.
  void flag(bool& v) {
    std::uint8_t b = v ? 1 : 0;
    u8(b);
    if (loading()) v = (b == 1);
  }
  void u16(std::uint16_t& v) {
    std::uint8_t lo = static_cast<std::uint8_t>(v & 0xFF);
    std::uint8_t hi = static_cast<std::uint8_t>(v >> 8);
    u8(lo);
    u8(hi);
    if (loading()) v = static_cast<std::uint16_t>(lo | (hi << 8));
  }
  void i16(std::int16_t& v) {
    std::uint16_t u = static_cast<std::uint16_t>(v);
    u16(u);
    if (loading()) v = static_cast<std::int16_t>(u);
  }
  // A 32-bit field stored in 16 bits; read back as the unsigned value.
  void low16(std::int32_t& v) {
    std::uint16_t u = static_cast<std::uint16_t>(v & 0xFFFF);
    u16(u);
    if (loading()) v = u;
  }
  // Length byte and characters; the text is cut to maxLen on writing, all
  // stored characters are read and the first maxLen kept.
  void text(std::string& s, std::size_t maxLen = 255) {
    if (writer_) {
      std::string t = s.substr(0, std::min<std::size_t>(maxLen, 255));
      writer_->put(static_cast<std::uint8_t>(t.size()));
      for (char c : t) writer_->put(static_cast<std::uint8_t>(c));
    } else {
      std::uint8_t n = reader_->get();
      std::string t;
      for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(reader_->get()));
      s = t.substr(0, maxLen);
    }
  }
  // The name field: a text of at most 32 characters.
  void name32(std::string& s) { text(s, 32); }
  // A reserved run of zero bytes, skipped on reading.
  void zeros(int count) {
    for (int i = 0; i < count; ++i) {
      std::uint8_t z = 0;
      u8(z);
    }
  }

private:
  ByteWriter* writer_ = nullptr;
  ByteReader* reader_ = nullptr;
};

}  // namespace vx
