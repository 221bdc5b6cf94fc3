// The report as text and as one page: SVG charts with axes, labels and their values printed
// (readable printed or in a screenshot), and a table under each chart. No script, no fetch.
#include "collector/Collector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Korvel::Collector
{

namespace
{

// Floats get exactly four decimals, null becomes "-", and any other value is printed as its JSON
// text: 0.5 gives "0.5000", 12 gives "12". A JSON string would keep its quotes here, so text
// columns go through Label instead.
std::string Number(const Json& v)
{
    if (v.is_number_float())
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", v.get<double>());
        return text;
    }
    return v.is_null() ? "-" : v.dump();
}

// A value as printed on a chart: short, with at most two decimals.
std::string Short(double v)
{
    char text[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
    {
        std::snprintf(text, sizeof text, "%.0f", v);
    }
    else
    {
        // Below 1 in size four decimals are kept, so a small revenue of 0.0123 doesn't shrink to
        // "0.01"; from 1 on two are enough, so 3.14159 prints as "3.14". Zeros at the end stay:
        // 0.25 prints as "0.2500".
        std::snprintf(text, sizeof text, std::fabs(v) < 1.0 ? "%.4f" : "%.2f", v);
    }
    return text;
}

// Makes text fit for element content and for attributes in double quotes. The apostrophe passes
// unchanged, so the result doesn't suit an attribute in single quotes. Escaping twice would show
// "&amp;amp;" for "&", so a text must pass through here once.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A string is taken as it is, since dump would put quotes around it; other types print as JSON, so
// level 3 gives "3". Null gives "null" here, not the "-" of Number.
std::string Label(const Json& v)
{
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// A value that isn't a number counts as 0, so a series still gets one entry per row and stays in
// step with its labels. The table beside the chart prints the same null as "-" through Number.
double Value(const Json& v)
{
    return v.is_number() ? v.get<double>() : 0.0;
}

// The size 3 is repeated as "% 3" where Chart picks a colour for a series and for its legend
// entry; change them together. A fourth series would share the first colour.
constexpr const char* COLOURS[] = {"#2563eb", "#f59e0b", "#10b981"};

// A round top for the y axis and its step (1, 2 or 5 times a power of ten).
std::pair<double, double> Axis(double top)
{
    // With no data or only zeros the logarithm below would have no finite result and Chart would
    // divide by an axis of 0. The fallback gives ticks at 0, 0.25, 0.5, 0.75 and 1.
    if (top <= 0.0)
    {
        return {1.0, 0.25};
    }
    // The power of ten at or below a quarter of top. For top = 37: 37 / 4 = 9.25, so step starts
    // at 1; the factors 1, 2 and 5 give 37, 18.5 and 7.4 intervals, too many, and 10 gives 3.7, so
    // step becomes 10 and the axis ends at 40.
    double step = std::pow(10.0, std::floor(std::log10(top / 4.0)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
    {
        // Takes the first factor that leaves at most five intervals. Factor 10 fits at the latest,
        // because top / 4 is below ten times the starting step.
        if (top / (step * m) <= 5.0)
        {
            step *= m;
            break;
        }
    }
    return {std::ceil(top / step) * step, step};
}

// One chart: bars side by side per label (lines = false) or lines with points; the y axis with
// its ticks, the x labels, each value printed, and the legend.
std::string Chart(const std::string& title, const std::string& xName, const std::string& yName,
                  const std::vector<std::string>& labels, const std::vector<std::vector<double>>& series,
                  const std::vector<std::string>& names, bool lines)
{
    // Units of the viewBox, not pixels: the page scales the drawing to its width. The margins hold
    // the tick texts and y name (left), the legend (top) and the x labels and x name (bottom),
    // which leaves a plot of 870 by 210.
    const double width = 960.0;
    const double height = 300.0;
    const double left = 70.0;
    const double right = 20.0;
    const double top = 30.0;
    const double bottom = 60.0;
    const double plotW = width - left - right;
    const double plotH = height - top - bottom;
    // Starting at 0 keeps the base of the axis at zero, and an empty series leaves it at 0 for
    // Axis to handle.
    double highest = 0.0;
    for (const auto& s : series)
    {
        for (double v : s)
        {
            highest = std::max(highest, v);
        }
    }
    const std::pair<double, double> axis = Axis(highest);
    const double axisTop = axis.first;
    const double step = axis.second;
    const size_t n = labels.size();
    const double slot = n ? plotW / static_cast<double>(n) : plotW;
    // Every label and value while they fit; past that every k-th, so none overlap.
    const size_t every =
        std::max<size_t>(1, static_cast<size_t>(std::ceil(static_cast<double>(n) * 40.0 / plotW)));
    // SVG counts y downwards, so 0 lands at 240 and axisTop at 30. With axisTop = 40 a value of 10
    // lands at 240 - 52.5 = 187.5.
    auto y = [&](double v)
    {
        return top + plotH - v / axisTop * plotH;
    };
    std::ostringstream svg;
    svg << "<figure><figcaption>" << Escape(title) << "</figcaption><svg viewBox=\"0 0 " << width << " "
        << height << "\" width=\"100%\" role=\"img\" aria-label=\"" << Escape(title)
        << "\" font-family=\"sans-serif\" font-size=\"12\"><rect width=\"100%\" height=\"100%\" "
           "fill=\"#ffffff\"/>";
    // The extra half step lets the top tick through when repeated adding of a step such as 0.1
    // ends slightly above axisTop.
    for (double t = 0.0; t <= axisTop + step / 2.0; t += step)
    {
        svg << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(t) << "\" y2=\"" << y(t)
            << "\" stroke=\"#e2e8f0\"/><text x=\"" << left - 6 << "\" y=\"" << y(t) + 4
            << "\" text-anchor=\"end\" fill=\"#334155\">" << Short(t) << "</text>";
    }
    svg << "<line x1=\"" << left << "\" x2=\"" << left << "\" y1=\"" << top << "\" y2=\"" << top + plotH
        << "\" stroke=\"#334155\"/><line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\""
        << top + plotH << "\" y2=\"" << top + plotH << "\" stroke=\"#334155\"/>";
    svg << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(-90 16 " << top + plotH / 2
        << ")\" text-anchor=\"middle\" fill=\"#0f172a\">" << Escape(yName) << "</text><text x=\""
        << left + plotW / 2 << "\" y=\"" << height - 8 << "\" text-anchor=\"middle\" fill=\"#0f172a\">"
        << Escape(xName) << "</text>";
    const size_t k = series.size();
    for (size_t s = 0; s < k; ++s)
    {
        const char* colour = COLOURS[s % 3];
        std::string path;
        for (size_t i = 0; i < n; ++i)
        {
            // Each series must hold at least as many values as there are labels; the index isn't
            // checked. ReportHtml keeps to this by filling labels and values in the same loop.
            double v = series[s][i];
            double cx = left + (static_cast<double>(i) + 0.5) * slot;
            if (lines)
            {
                // The first point moves the pen, later ones draw to it. The path is gathered aside
                // because the circles are written to svg in the same loop.
                path += (i ? " L" : "M") + Short(cx) + " " + Short(y(v));
                svg << "<circle cx=\"" << cx << "\" cy=\"" << y(v) << "\" r=\"3.5\" fill=\"" << colour
                    << "\"/>";
            }
            else
            {
                // The bars of one label share 80 % of its slot, with a tenth left free on each
                // side. Ten labels and two series give slots of 87 and bars 34.8 wide, the first
                // starting 8.7 into the slot.
                double w = slot * 0.8 / static_cast<double>(k);
                double x = left + static_cast<double>(i) * slot + slot * 0.1 + static_cast<double>(s) * w;
                // Moves the centre from the slot to this bar, so that the value printed below
                // stands over its own bar.
                cx = x + w / 2.0;
                svg << "<rect x=\"" << x << "\" y=\"" << y(v) << "\" width=\"" << w << "\" height=\""
                    << top + plotH - y(v) << "\" fill=\"" << colour << "\"/>";
            }
            // Side by side bars print their values only when each has 28 units of width. With two
            // series 15 labels still pass (870 / 15 / 2 = 29) and 16 don't (about 27.2). Lines and
            // single bars depend on every alone.
            if (i % every == 0 && (k == 1 || slot / static_cast<double>(k) >= 28.0 || lines))
            {
                // On a line chart each further series has its text 4 units higher, so equal values
                // of two series aren't printed exactly on top of each other.
                svg << "<text x=\"" << cx << "\" y=\""
                    << y(v) - 5 - (lines ? 4.0 * static_cast<double>(s) : 0.0)
                    << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"" << colour << "\">" << Short(v)
                    << "</text>";
            }
        }
        if (lines && n)
        {
            svg << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << colour
                << "\" stroke-width=\"2\"/>";
        }
    }
    // Thirty labels give every = ceil(30 * 40 / 870) = 2, so labels 0, 2, 4 and so on are written,
    // the same ones whose values are printed. The points and bars of the others are still drawn.
    for (size_t i = 0; i < n; i += every)
    {
        double cx = left + (static_cast<double>(i) + 0.5) * slot;
        svg << "<text x=\"" << cx << "\" y=\"" << top + plotH + 16
            << "\" text-anchor=\"middle\" fill=\"#334155\">" << Escape(labels[i]) << "</text>";
    }
    // The legend is matched to the series by position, so names must come in the order of series.
    for (size_t s = 0; s < names.size(); ++s)
    {
        double lx = left + 10.0 + static_cast<double>(s) * 140.0;
        svg << "<rect x=\"" << lx << "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" << COLOURS[s % 3]
            << "\"/><text x=\"" << lx + 18 << "\" y=\"18\" fill=\"#0f172a\">" << Escape(names[s])
            << "</text>";
    }
    if (n == 0)
    {
        svg << "<text x=\"" << left + plotW / 2 << "\" y=\"" << top + plotH / 2
            << "\" text-anchor=\"middle\" fill=\"#64748b\">no data</text>";
    }
    svg << "</svg></figure>";
    return svg.str();
}

// A table of rows; each cell already formatted.
std::string Table(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows)
{
    // Heads and cells are escaped here, so callers pass plain text.
    std::ostringstream html;
    html << "<table><thead><tr>";
    for (const auto& h : heads)
    {
        html << "<th>" << Escape(h) << "</th>";
    }
    html << "</tr></thead><tbody>";
    for (const auto& row : rows)
    {
        html << "<tr>";
        for (size_t c = 0; c < row.size(); ++c)
        {
            html << (c == 0 ? "<td class=\"key\">" : "<td>") << Escape(row[c]) << "</td>";
        }
        html << "</tr>";
    }
    if (rows.empty())
    {
        html << "<tr><td colspan=\"" << heads.size() << "\">no data</td></tr>";
    }
    html << "</tbody></table>";
    return html.str();
}

} // namespace

// Reading a const Json by key doesn't add an absent member, so each section named here must be in
// the report, even if its list is empty. Only an event's entry in "gaps" may be absent.
std::string ReportText(const Json& report)
{
    std::ostringstream out;
    out << "Days (installs, sessions, events, adverts shown, revenue USD)\n";
    for (const Json& d : report["days"])
    {
        out << "  " << Label(d["day"]) << "  " << Number(d["installs"]) << "  " << Number(d["sessions"])
            << "  " << Number(d["events"]) << "  " << Number(d["adverts"]) << "  " << Number(d["revenue"])
            << "\n";
    }
    out << "Level funnel (players who started, who won)\n";
    for (const Json& f : report["funnel"])
    {
        out << "  level " << Number(f["level"]) << "  " << Number(f["started"]) << "  " << Number(f["won"])
            << "\n";
    }
    // The counter's name serves twice: as the key of its list under "retention" and as the key of
    // the value inside each row.
    for (const char* counter : {"Dx", "Dy"})
    {
        out << "Retention by " << counter << " (players)\n";
        for (const Json& r : report["retention"][counter])
        {
            out << "  " << counter << "=" << Number(r[counter]) << "  " << Number(r["players"]) << "\n";
        }
    }
    out << "Adverts per format (shown, revenue USD)\n";
    for (const Json& f : report["formats"])
    {
        out << "  " << Label(f["format"]) << "  " << Number(f["shown"]) << "  " << Number(f["revenue"])
            << "\n";
    }
    out << "A/B tests (variant, players, mean level reached)\n";
    for (const Json& t : report["abTests"])
    {
        out << "  " << Label(t["test"]) << "  " << Label(t["variant"]) << "  " << Number(t["players"]) << "  "
            << Number(t["levelReached"]) << "\n";
    }
    // "sdk" must be a string here, as get throws for another type; ReportHtml takes it through
    // Label, which accepts any.
    out << "Events (" << report["sdk"].get<std::string>() << "; count, missing from the numbering)\n";
    for (const auto& [name, count] : report["events"].items())
    {
        // "-" marks an event with no entry in "gaps", which differs from a stored 0.
        out << "  " << name << "  " << Number(count) << "  "
            << (report["gaps"].contains(name) ? Number(report["gaps"][name]) : "-") << "\n";
    }
    return out.str();
}

// Each section fills labels, numeric series and text rows in one loop: the series go to Chart
// through Value, the rows to Table through Number and Label. The style is written into the page
// itself, including the "key" class that Table sets on first cells.
std::string ReportHtml(const Json& report)
{
    std::ostringstream html;
    html << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Lumen Link "
            "analytics</title>"
            "<style>body{font-family:sans-serif;margin:24px auto;max-width:1000px;color:#0f172a}"
            "h2{margin-top:36px;border-bottom:1px solid #cbd5e1}figure{margin:8px "
            "0}figcaption{font-weight:bold;"
            "margin-bottom:4px}table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #cbd5e1;"
            "padding:3px 10px;text-align:right}th{background:#f1f5f9}td.key{text-align:left}"
            "@media print{h2{break-before:auto}figure,table{break-inside:avoid}}</style></head><body>"
            "<h1>Lumen Link analytics</h1><p>Read from the app-events copy of each event (sdk "
         << Escape(Label(report["sdk"])) << ").</p>";

    std::vector<std::string> labels;
    std::vector<double> installs, sessions, events, adverts, revenue;
    std::vector<std::vector<std::string>> rows;
    for (const Json& d : report["days"])
    {
        labels.push_back(Label(d["day"]));
        installs.push_back(Value(d["installs"]));
        sessions.push_back(Value(d["sessions"]));
        events.push_back(Value(d["events"]));
        adverts.push_back(Value(d["adverts"]));
        revenue.push_back(Value(d["revenue"]));
        rows.push_back({Label(d["day"]), Number(d["installs"]), Number(d["sessions"]), Number(d["events"]),
                        Number(d["adverts"]), Number(d["revenue"])});
    }
    html << "<h2>Days</h2>"
         << Chart("Installs and sessions per day", "day", "players / sessions", labels, {installs, sessions},
                  {"installs", "sessions"}, true)
         << Chart("Revenue per day (USD)", "day", "USD", labels, {revenue}, {"revenue"}, false)
         << Table({"day", "installs", "sessions", "events", "adverts shown", "revenue (USD)"}, rows);

    // labels and rows are shared by the sections, so each must empty them first or the chart and
    // table would begin with the entries of the section before.
    labels.clear();
    rows.clear();
    std::vector<double> started, won;
    for (const Json& f : report["funnel"])
    {
        labels.push_back(Label(f["level"]));
        started.push_back(Value(f["started"]));
        won.push_back(Value(f["won"]));
        // A level nobody started shows 0.0 % instead of dividing by zero; 40 won of 160 started
        // gives "25.0 %".
        double rate = Value(f["started"]) > 0 ? 100.0 * Value(f["won"]) / Value(f["started"]) : 0.0;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f %%", rate);
        rows.push_back({Label(f["level"]), Number(f["started"]), Number(f["won"]), text});
    }
    html << "<h2>Level funnel</h2>"
         << Chart("Players who started and who won each level", "level", "players", labels, {started, won},
                  {"started", "won"}, false)
         << Table({"level", "started", "won", "won of started"}, rows);

    html << "<h2>Retention</h2>";
    for (const char* counter : {"Dx", "Dy"})
    {
        labels.clear();
        rows.clear();
        std::vector<double> players;
        for (const Json& r : report["retention"][counter])
        {
            labels.push_back(Label(r[counter]));
            players.push_back(Value(r["players"]));
            rows.push_back({Label(r[counter]), Number(r["players"])});
        }
        // The conversion to std::string makes this compare the text; two plain char pointers would
        // compare addresses.
        std::string what = std::string(counter) == "Dx" ? "days played" : "days since the first day";
        html << Chart(std::string("Players by ") + counter + " (" + what + ")", counter, "players", labels,
                      {players}, {"players"}, false)
             << Table({counter, "players"}, rows);
    }

    labels.clear();
    rows.clear();
    std::vector<double> shown, earned;
    for (const Json& f : report["formats"])
    {
        labels.push_back(Label(f["format"]));
        shown.push_back(Value(f["shown"]));
        earned.push_back(Value(f["revenue"]));
        rows.push_back({Label(f["format"]), Number(f["shown"]), Number(f["revenue"])});
    }
    html << "<h2>Adverts and revenue per format</h2>"
         << Chart("Adverts shown per format", "format", "adverts", labels, {shown}, {"shown"}, false)
         << Chart("Revenue per format (USD)", "format", "USD", labels, {earned}, {"revenue"}, false)
         << Table({"format", "shown", "revenue (USD)"}, rows);

    html << "<h2>A/B tests</h2>";
    // Name of the test whose variants are being gathered, empty until the first row. A chart is
    // closed when the name changes, so the rows of one test must follow each other in "abTests",
    // otherwise it gets several charts.
    std::string current;
    std::vector<double> split, reached;
    rows.clear();
    labels.clear();
    // Draws the gathered test and empties its series for the next. The first call finds no name
    // and draws nothing. It leaves rows alone, because one table after the charts lists all tests.
    auto flush = [&]
    {
        if (!current.empty())
        {
            html << Chart(current + ": players and mean level reached per variant", "variant",
                          "players / level", labels, {split, reached}, {"players", "level reached"}, false);
        }
        labels.clear();
        split.clear();
        reached.clear();
    };
    for (const Json& t : report["abTests"])
    {
        if (Label(t["test"]) != current)
        {
            // Must run before current changes, since the chart title is taken from it.
            flush();
            current = Label(t["test"]);
        }
        labels.push_back(Label(t["variant"]));
        split.push_back(Value(t["players"]));
        reached.push_back(Value(t["levelReached"]));
        rows.push_back(
            {Label(t["test"]), Label(t["variant"]), Number(t["players"]), Number(t["levelReached"])});
    }
    // The last test has no following row to close it, so its chart is drawn here.
    flush();
    html << Table({"test", "variant", "players", "mean level reached"}, rows);

    rows.clear();
    for (const auto& [name, count] : report["events"].items())
    {
        rows.push_back(
            {name, Number(count), report["gaps"].contains(name) ? Number(report["gaps"][name]) : "-"});
    }
    html << "<h2>Events</h2>" << Table({"event", "count", "missing from the numbering"}, rows)
         << "</body></html>\n";
    return html.str();
}

} // namespace Korvel::Collector
