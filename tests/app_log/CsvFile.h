// Reads a check log file back with libcsv (RFC 4180, ";" as separator), independent of the
// station's own writer.
#pragma once

#include <csv.h>
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

namespace logtest {

using Rows = std::vector<std::vector<std::string>>;

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The records of `bytes`, which must start with a UTF-8 byte order mark. Strict parsing: a stray
// quote fails the test. Blanks around unquoted fields are kept (libcsv drops them by default).
inline Rows parseCsv(const QByteArray& bytes) {
  Rows rows;
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
  const QByteArray body = bytes.mid(3);

  struct State {
    Rows* rows;
    std::vector<std::string> row;
  } state{&rows, {}};
  csv_parser parser;
  EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
  csv_set_delim(&parser, ';');
  csv_set_space_func(&parser, [](unsigned char) { return 0; });
  auto onField = [](void* text, size_t length, void* data) {
    static_cast<State*>(data)->row.emplace_back(static_cast<const char*>(text), length);
  };
  auto onRecord = [](int, void* data) {
    auto* s = static_cast<State*>(data);
    s->rows->push_back(std::move(s->row));
    s->row.clear();
  };
  const size_t parsed = csv_parse(&parser, body.constData(), size_t(body.size()), onField, onRecord, &state);
  EXPECT_EQ(parsed, size_t(body.size())) << csv_strerror(csv_error(&parser));
  EXPECT_EQ(csv_fini(&parser, onField, onRecord, &state), 0) << csv_strerror(csv_error(&parser));
  csv_free(&parser);
  return rows;
}

}  // namespace logtest
