#include "CLxUrl.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

typedef std::vector<std::pair<std::string, std::string>> Params;

// Two properties: a parsed URL builds back to its own text and parses to the same parts; and parts
// that the builder accepts parse back to themselves (no value can inject a parameter).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    CLxUrl url;
    if (url.Parse(input.data(), input.size())) {
        Params params;
        for (int i = 0; i < url.GetParamCount(); ++i)
            params.emplace_back(url.GetKey(i), url.GetValue(i));
        std::string text;
        if (CLxUrl::Compose(url.GetScheme(), url.GetHead(), params, &text) != 0 || text != input)
            std::abort();
        std::string scheme, head;
        Params again;
        if (!CLxUrl::Split(text.c_str(), &scheme, &head, &again) || scheme != url.GetScheme() ||
            head != url.GetHead() || again != params)
            std::abort();
    }

    // the same bytes read as parts separated by '\n': scheme, head, then key and value pairs
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\n') {
            parts.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() < 2 || input.find('\0') != std::string::npos)
        return 0;
    Params params;
    for (size_t i = 2; i + 1 < parts.size(); i += 2)
        params.emplace_back(parts[i], parts[i + 1]);
    std::string text;
    if (CLxUrl::Compose(parts[0].c_str(), parts[1].c_str(), params, &text) != 0)
        return 0;
    std::string scheme, head;
    Params back;
    if (!CLxUrl::Split(text.c_str(), &scheme, &head, &back) || scheme != parts[0] || head != parts[1] || back != params)
        std::abort();
    return 0;
}
