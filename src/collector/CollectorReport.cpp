/*
 * Turns the JSON report into two readable forms: plain text, and one HTML page with its charts
 * drawn as inline SVG. Both forms only read the report and keep no state between calls. Values
 * pass through small helpers on the way out, which format numbers, unwrap strings and escape text
 * for markup. For its charts the page first copies rows into parallel vectors, which the chart
 * builder then scales and draws.
 */
#include "collector/Collector.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Korvel::Collector
{

namespace
{

// Floats get four decimals, so 1.5 gives "1.5000", while the integer 3 stays "3". Null becomes
// "-", so a row without a value still fills its column.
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

// Works one character at a time, so the & of an entity just written is not escaped again. A single
// quote passes unchanged: the result suits element text and double-quoted attributes, not
// single-quoted ones.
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

// One bar chart: a bar per row, one or two series side by side.
std::string BarChart(const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<std::vector<double>>& series, const std::vector<std::string>& names)
{
    const double width = 900.0;
    const double height = 220.0;
    double top = 0.0;
    for (const auto& s : series)
    {
        for (double v : s)
        {
            top = std::max(top, v);
        }
    }
    // Empty or all-zero data leaves top at 0, and the bar height below divides by it; 1.0 gives
    // flat bars instead.
    top = top > 0.0 ? top : 1.0;
    const std::string colours[] = {"#3b82f6", "#f59e0b"};
    size_t n = labels.size();
    // Rows share the width equally, so 30 rows give slots of 30 units; the test avoids dividing by
    // zero rows.
    double slot = n ? width / static_cast<double>(n) : width;
    std::ostringstream svg;
    svg << "<h2>" << Escape(title) << "</h2><svg viewBox=\"0 0 " << width << " " << height + 30
        << "\" width=\"100%\" role=\"img\"><rect width=\"100%\" height=\"100%\" fill=\"#f8fafc\"/>";
    for (size_t i = 0; i < n; ++i)
    {
        for (size_t k = 0; k < series.size(); ++k)
        {
            // The series share one scale, with 10 units kept free at the top. With top 100, a
            // value of 50 gives 50 / 100 * 210 = 105; y grows downwards in SVG, so the bar starts
            // at 220 - 105 = 115. Each series needs a value for every label, as i is not checked
            // against it.
            double h = series[k][i] / top * (height - 10.0);
            // The bars of a row fill 90% of its slot. A slot of 30 with two series gives w = 13.5,
            // bars at offsets 0 and 13.5, and a gap of 3 before the next row.
            double w = slot / static_cast<double>(series.size()) * 0.9;
            double x = static_cast<double>(i) * slot + static_cast<double>(k) * w;
            svg << "<rect x=\"" << x << "\" y=\"" << height - h << "\" width=\"" << w << "\" height=\"" << h
                << "\" fill=\"" << colours[k % 2] << "\"><title>" << Escape(labels[i]) << " "
                << Escape(names[k]) << ": " << series[k][i] << "</title></rect>";
        }
        // Up to 40 rows are all labelled; 100 rows get every fifth label. The size test has to
        // come first, because below 20 rows n / 20 is 0 and the remainder would divide by zero.
        if (n <= 40 || i % (n / 20) == 0)
        {
            svg << "<text x=\"" << static_cast<double>(i) * slot << "\" y=\"" << height + 20
                << "\" font-size=\"11\">" << Escape(labels[i]) << "</text>";
        }
    }
    svg << "</svg><p>";
    for (size_t k = 0; k < names.size(); ++k)
    {
        svg << "<span style=\"color:" << colours[k % 2] << "\">&#9632;</span> " << Escape(names[k]) << " ";
    }
    svg << "</p>";
    return svg.str();
}

// A string gives its bare text, since dump would put JSON quotes round it; a number gives its JSON
// form.
std::string Label(const Json& v)
{
    return v.is_string() ? v.get<std::string>() : v.dump();
}

} // namespace

// Every key read here has to be present, because operator[] on a const JSON object cannot add a
// missing one. Names go out unescaped, as this is not markup.
std::string ReportText(const Json& report)
{
    std::ostringstream out;
    out << "Days (installs, sessions, adverts shown, revenue USD)\n";
    for (const Json& d : report["days"])
    {
        out << "  " << Label(d["day"]) << "  " << Number(d["installs"]) << "  " << Number(d["sessions"])
            << "  " << Number(d["adverts"]) << "  " << Number(d["revenue"]) << "\n";
    }
    out << "Level funnel (players who started, who won)\n";
    for (const Json& f : report["funnel"])
    {
        out << "  level " << Number(f["level"]) << "  " << Number(f["started"]) << "  " << Number(f["won"])
            << "\n";
    }
    for (const char* counter : {"Dx", "Dy"})
    {
        out << "Retention by " << counter << " (players)\n";
        for (const Json& r : report["retention"][counter])
        {
            out << "  " << counter << "=" << Number(r[counter]) << "  " << Number(r["players"]) << "\n";
        }
    }
    out << "A/B tests (variant, players, mean level reached)\n";
    for (const Json& t : report["abTests"])
    {
        out << "  " << Label(t["test"]) << "  " << Label(t["variant"]) << "  " << Number(t["players"]) << "  "
            << Number(t["levelReached"]) << "\n";
    }
    out << "Events (" << report["sdk"].get<std::string>() << ")\n";
    for (const auto& [name, count] : report["events"].items())
    {
        out << "  " << name << "  " << Number(count) << "\n";
    }
    return out.str();
}

std::string ReportHtml(const Json& report)
{
    std::ostringstream html;
    html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Lumen Link analytics</title><style>"
            "body{font-family:sans-serif;margin:24px;color:#0f172a}table{border-collapse:collapse}"
            "td,th{border:1px solid #cbd5e1;padding:3px 8px;text-align:right}</style></head><body>"
            "<h1>Lumen Link analytics</h1>";
    std::vector<std::string> labels;
    std::vector<double> started;
    std::vector<double> won;
    for (const Json& f : report["funnel"])
    {
        labels.push_back(Label(f["level"]));
        // Chart values are converted to double, which throws on null or text, so they have to be
        // numbers. The tables further down go through Number instead and accept null.
        started.push_back(f["started"].get<double>());
        won.push_back(f["won"].get<double>());
    }
    html << BarChart("Level funnel", labels, {started, won}, {"started", "won"});
    labels.clear();
    std::vector<double> installs;
    std::vector<double> sessions;
    std::vector<double> adverts;
    std::vector<double> revenue;
    for (const Json& d : report["days"])
    {
        labels.push_back(Label(d["day"]));
        installs.push_back(d["installs"].get<double>());
        sessions.push_back(d["sessions"].get<double>());
        adverts.push_back(d["adverts"].get<double>());
        revenue.push_back(d["revenue"].get<double>());
    }
    html << BarChart("Installs and sessions per day", labels, {installs, sessions}, {"installs", "sessions"});
    html << BarChart("Adverts shown per day", labels, {adverts}, {"adverts"});
    html << BarChart("Revenue per day (USD)", labels, {revenue}, {"revenue"});
    for (const char* counter : {"Dx", "Dy"})
    {
        labels.clear();
        std::vector<double> players;
        for (const Json& r : report["retention"][counter])
        {
            labels.push_back(Label(r[counter]));
            players.push_back(r["players"].get<double>());
        }
        html << BarChart(std::string("Retention by ") + counter, labels, {players}, {"players"});
    }
    html << "<h2>A/B tests</h2><table><tr><th>test</th><th>variant</th><th>players</th><th>level "
            "reached</th></tr>";
    for (const Json& t : report["abTests"])
    {
        html << "<tr><td>" << Escape(Label(t["test"])) << "</td><td>" << Escape(Label(t["variant"]))
             << "</td><td>" << Number(t["players"]) << "</td><td>" << Number(t["levelReached"])
             << "</td></tr>";
    }
    html << "</table><h2>Events</h2><table><tr><th>event</th><th>count</th></tr>";
    for (const auto& [name, count] : report["events"].items())
    {
        html << "<tr><td>" << Escape(name) << "</td><td>" << Number(count) << "</td></tr>";
    }
    html << "</table></body></html>\n";
    return html.str();
}

} // namespace Korvel::Collector
