#include "wordsampler.h"

namespace hangman {

std::optional<WordSampler> WordSampler::open(const FileName& file, std::size_t smallest, std::size_t largest)
{
    ListFile opened = openListFile(file, largest);
    // A file that says it is empty (as those in /proc do) has no places to sample.
    if (opened.problem || opened.statedSize == 0 || opened.statedSize < smallest)
        return std::nullopt;
    return WordSampler(std::move(opened));
}

WordSampler::WordSampler(ListFile file)
    : file_(std::move(file))
{
    // Each sample reads a few dozen bytes at a new place: a buffer would only read more.
    std::setvbuf(file_.file.get(), nullptr, _IONBF, 0);
}

std::optional<WordSampler::Line> WordSampler::lineAt(std::uint64_t place)
{
    const std::uint64_t from = place >= kReach ? place - kReach : 0;
    // Lists are at most kLargestWordList bytes, so a place fits a long on every platform.
    if (std::fseek(file_.file.get(), static_cast<long>(from), SEEK_SET) != 0)
        return std::nullopt;
    const std::size_t length = std::fread(around_, 1, sizeof around_, file_.file.get());
    const std::string_view around(around_, length);
    const auto at = static_cast<std::size_t>(place - from);
    if (at >= around.size()) // the file has shrunk since
        return std::nullopt;

    std::size_t start = 0;
    if (const std::size_t before = at == 0 ? std::string_view::npos : around.rfind('\n', at - 1); before != std::string_view::npos)
        start = before + 1;
    else if (from != 0)
        return std::nullopt;
    const std::size_t end = around.find('\n', at);
    const bool atFileEnd = length < sizeof around_;
    if (end == std::string_view::npos && !atFileEnd)
        return std::nullopt;
    Line line;
    line.text = around.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    line.span = line.text.size() + (end == std::string_view::npos ? 0 : 1);
    if (from + start == 0 && line.text.starts_with(kByteOrderMark))
        line.text.remove_prefix(kByteOrderMark.size());
    if (line.text.ends_with('\r'))
        line.text.remove_suffix(1);
    return line;
}

std::optional<std::string> WordSampler::sample(std::mt19937_64& generator, std::string_view other)
{
    std::uniform_int_distribution<std::uint64_t> places(0, file_.statedSize - 1);
    for (int tried = 0; tried < kMostSamples; ++tried) {
        const std::optional<Line> line = lineAt(places(generator));
        if (!line || line->span == 0)
            continue;
        // Kept with the chance kShortestWord / span, which evens out how often a long line is hit.
        if (std::uniform_int_distribution<std::size_t>(1, line->span)(generator) > kShortestWord)
            continue;
        if (std::optional<std::string> word = usableWord(line->text); word && *word != other)
            return word;
    }
    return std::nullopt;
}

} // namespace hangman
