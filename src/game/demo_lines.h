// The lines of the demo being played, kept as one text with the start of each line: a demo costs
// its file's size plus four bytes a line, where a string per line cost many times the file.
// It answers as the list of strings it stands for (size, empty, clear, push_back, [], back).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class DemoLines {
public:
    DemoLines() = default;
    DemoLines(std::initializer_list<std::string> lines);
    DemoLines(const std::vector<std::string>& lines);  // NOLINT: a list of lines is a demo

    size_t size() const { return Starts.size(); }
    bool empty() const { return Starts.empty(); }
    // Empties the list and gives its memory back.
    void clear();
    // Adds a line (which holds no LF) at the end.
    void push_back(const std::string& line);

    // Line i without its line end. A copy, and const so that assigning to it does not compile
    // (it would change nothing); Replace changes a line.
    const std::string operator[](size_t i) const { return std::string(Line(i)); }
    const std::string back() const { return (*this)[size() - 1]; }
    // Line i without its line end (LF, or CR LF), valid until the list changes.
    std::string_view Line(size_t i) const;
    void Replace(size_t i, const std::string& line);

    // Takes a whole file's text: lines end in LF or CR LF, and a last line without a line end
    // still counts. The text's memory becomes the list's.
    void TakeText(std::string&& text);

    bool operator==(const std::vector<std::string>& lines) const;

private:
    std::string Text;             // every line followed by its LF; a file's CR stays in it
    std::vector<uint32_t> Starts; // where each line begins in Text (demo files are far below 4 GB)
};
