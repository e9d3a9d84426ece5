// The station's walk of a start or event list done with simdjson's on-demand API, for the benchmark.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A document's bytes with the padding simdjson reads past the end.
class SimdjsonText {
 public:
  explicit SimdjsonText(const std::string& text);
  ~SimdjsonText();

 private:
  struct Padded;
  std::unique_ptr<Padded> padded_;
  friend std::size_t walkSimdjson(const SimdjsonText&, const char* const*, std::size_t);
  friend std::size_t countSimdjsonList(const SimdjsonText&);
};

// Finds the list (the root, or the root's "ClientUID"), then in each element the given members,
// and turns each into station text as our reader's asText does; returns the bytes of text made.
std::size_t walkSimdjson(const SimdjsonText& text, const char* const* members, std::size_t count);

// Reads a list of whole numbers; returns its length.
std::size_t countSimdjsonList(const SimdjsonText& text);
