// Makes one of the desktop's icons from the program's logo at build time:
// the XPM artwork scaled down to a square RGBA PNG.
// Usage: tembra_icon <artwork.xpm> <size> <icon.png>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The source pixels a target pixel covers along one axis, with the share of
// each (area averaging, so no source pixel is skipped or counted twice).
struct Tap
{
    int index;
    double weight;
};

std::vector<std::vector<Tap>> Taps(int from, int to)
{
    std::vector<std::vector<Tap>> taps(to);
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i)
    {
        const double begin = i * step, end = (i + 1) * step;
        for (int s = int(std::floor(begin)); s < end && s < from; ++s)
        {
            const double w = std::fmin(end, s + 1.0) - std::fmax(begin, double(s));
            if (w > 0)
                taps[i].push_back({s, w});
        }
    }
    return taps;
}

// Averages with the colour weighted by its alpha, so the transparent
// surround (whatever colour the decoder gave it) leaves no fringe.
wxImage ScaleDown(const wxImage& src, int size)
{
    const int w = src.GetWidth(), h = src.GetHeight();
    const unsigned char* rgb = src.GetData();
    const unsigned char* alpha = src.GetAlpha();
    const auto cols = Taps(w, size), rows = Taps(h, size);
    wxImage out(size, size);
    out.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            double sum[3] = {0, 0, 0}, a = 0, area = 0;
            for (const Tap& ty : rows[y])
                for (const Tap& tx : cols[x])
                {
                    const size_t p = size_t(ty.index) * w + tx.index;
                    const double weight = ty.weight * tx.weight;
                    const double wa = weight * alpha[p];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += wa * rgb[p * 3 + c];
                    a += wa;
                    area += weight;
                }
            const size_t q = size_t(y) * size + x;
            for (int c = 0; c < 3; ++c)
                out.GetData()[q * 3 + c] = a > 0 ? (unsigned char)std::lround(sum[c] / a) : 0;
            out.GetAlpha()[q] = (unsigned char)std::lround(a / area);
        }
    return out;
}
// The XPM's strings, read as the C source it is. The toolkit's own file
// reader copies between overlapping buffers; its in-memory decoder does not.
bool LoadXpm(const char* path, wxImage& image)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return false;
    std::vector<std::string> lines;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 1;
        }
        else if (text[i] == '"')
        {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            lines.push_back(text.substr(i + 1, end - i - 1));
            i = end;
        }
    }
    // The decoder counts the lines from the header; a short file must not
    // make it read past the array.
    int w = 0, h = 0, colours = 0, chars = 0;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "%d %d %d %d", &w, &h, &colours, &chars) != 4 || w < 1 || h < 1 ||
        colours < 1 || chars < 1 || lines.size() < size_t(1) + colours + h)
        return false;
    std::vector<const char*> data;
    for (const std::string& line : lines)
        data.push_back(line.c_str());
    image = wxImage(data.data());
    return image.IsOk();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <artwork.xpm> <size> <icon.png>\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    // The toolkit's log would need an application object; failures are told here.
    wxLog::EnableLogging(false);
    wxImage::AddHandler(new wxPNGHandler);
    int rc = 0;
    {
        wxImage image;
        if (!LoadXpm(argv[1], image) || image.GetWidth() != image.GetHeight())
        {
            std::fprintf(stderr, "%s: not a square XPM image\n", argv[1]);
            rc = 1;
        }
        else if (size < 1 || size > image.GetWidth())
        {
            std::fprintf(stderr, "%s: size %s is not between 1 and the artwork's %d\n", argv[1], argv[2], image.GetWidth());
            rc = 1;
        }
        else
        {
            if (!image.HasAlpha())
                image.InitAlpha(); // the XPM's transparent colour becomes alpha 0
            wxImage icon = ScaleDown(image, size);
            if (!icon.SaveFile(wxString::FromUTF8(argv[3]), wxBITMAP_TYPE_PNG))
            {
                std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
                rc = 1;
            }
        }
    }
    wxImage::CleanUpHandlers();
    return rc;
}
