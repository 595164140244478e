#pragma once
// UTF-8 to Windows-1251, the code page of the log file.

#include <iconv.h>

#include <string>
#include <string_view>

namespace riradevir {

// Not thread-safe: one converter per writer.
class TCp1251Encoder {
 public:
  TCp1251Encoder();
  ~TCp1251Encoder();
  TCp1251Encoder(const TCp1251Encoder&) = delete;
  TCp1251Encoder& operator=(const TCp1251Encoder&) = delete;

  // A character without a Windows-1251 form, or a broken UTF-8 sequence, becomes '?':
  // a log record is never lost to its text.
  std::string Encode(std::string_view utf8);

 private:
  iconv_t cd_;
};

}  // namespace riradevir
