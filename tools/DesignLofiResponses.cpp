// Designs the two stored lo-fi impulse responses (44.1 kHz) and prints them as a C++ source file.
//
// Each table starts as the minimum-phase response of a smooth target curve through the listed
// magnitudes. Its first entries are replaced by the given ones, the entries after them absorb
// most of that change, and a fade ends the decay at the given entry. The given first entries pin
// the broad shape of the top octave, so narrow corrections, one per listed frequency, then bring
// every listed magnitude onto its value. Standard library only, double precision, no randomness:
// the output is reproducible. The tables are checked in single precision before they are printed.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double storedRate = 44100.0;

using Complex = std::complex<double>;

struct ControlPoint
{
    double frequency;
    double decibels;
    bool listed; // listed points are checked and corrected; the others only shape the curve
};

struct TableRequirements
{
    const char* name;
    int length;
    std::vector<double> firstEntries;
    double laterBound;   // largest magnitude from entry 10 on
    int lastAudibleEntry; // last entry at or above 1e-6
    std::vector<ControlPoint> points;
    int gridSize;
};

void transform (std::vector<Complex>& data, bool inverse)
{
    const size_t size = data.size();

    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= size; length <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * pi / (double) length;
        const Complex step (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < size; start += length)
        {
            Complex twiddle (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const Complex even = data[start + k];
                const Complex odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }

    if (inverse)
        for (auto& value : data)
            value /= (double) size;
}

// Monotone cubic (Fritsch-Carlson) interpolation of dB over log frequency.
double interpolateDecibels (const std::vector<ControlPoint>& points, double frequency)
{
    const size_t count = points.size();
    const double x = std::log (std::max (frequency, points.front().frequency));

    if (frequency >= points.back().frequency)
        return points.back().decibels;

    std::vector<double> xs (count), ys (count), slopes (count - 1), tangents (count);
    for (size_t i = 0; i < count; ++i)
    {
        xs[i] = std::log (points[i].frequency);
        ys[i] = points[i].decibels;
    }
    for (size_t i = 0; i + 1 < count; ++i)
        slopes[i] = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]);

    tangents[0] = slopes[0];
    tangents[count - 1] = slopes[count - 2];
    for (size_t i = 1; i + 1 < count; ++i)
        tangents[i] = slopes[i - 1] * slopes[i] <= 0.0 ? 0.0 : (slopes[i - 1] + slopes[i]) / 2.0;

    for (size_t i = 0; i + 1 < count; ++i)
    {
        if (slopes[i] == 0.0)
        {
            tangents[i] = tangents[i + 1] = 0.0;
            continue;
        }
        const double a = tangents[i] / slopes[i], b = tangents[i + 1] / slopes[i];
        const double norm = a * a + b * b;
        if (norm > 9.0)
        {
            const double scale = 3.0 / std::sqrt (norm);
            tangents[i] = scale * a * slopes[i];
            tangents[i + 1] = scale * b * slopes[i];
        }
    }

    size_t i = 0;
    while (i + 2 < count && x > xs[i + 1])
        ++i;

    const double h = xs[i + 1] - xs[i];
    const double t = (x - xs[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h * tangents[i]
         + (-2 * t3 + 3 * t2) * ys[i + 1] + (t3 - t2) * h * tangents[i + 1];
}

std::vector<double> makeTargetMagnitudes (const std::vector<ControlPoint>& points, int gridSize)
{
    std::vector<double> magnitudes ((size_t) gridSize / 2 + 1);
    for (size_t bin = 0; bin < magnitudes.size(); ++bin)
    {
        const double frequency = (double) bin * storedRate / gridSize;
        magnitudes[bin] = std::pow (10.0, interpolateDecibels (points, frequency) / 20.0);
    }
    return magnitudes;
}

double magnitudeInDecibels (const std::vector<double>& response, double frequency)
{
    Complex sum;
    const double w = 2.0 * pi * frequency / storedRate;
    for (size_t n = 0; n < response.size(); ++n)
        sum += response[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::abs (sum));
}

// The minimum-phase response of the target (real cepstrum, folded), cut to `length` entries.
std::vector<double> makeMinimumPhaseResponse (const std::vector<double>& target, int gridSize, int length)
{
    std::vector<Complex> spectrum ((size_t) gridSize);
    for (int bin = 0; bin < gridSize; ++bin)
        spectrum[(size_t) bin] = std::log (target[(size_t) std::min (bin, gridSize - bin)]);

    transform (spectrum, true);
    for (int n = 1; n < gridSize; ++n)
        spectrum[(size_t) n] = n < gridSize / 2 ? 2.0 * spectrum[(size_t) n].real()
                             : n == gridSize / 2 ? spectrum[(size_t) n].real() : 0.0;
    transform (spectrum, false);
    for (auto& value : spectrum)
        value = std::exp (value);
    transform (spectrum, true);

    std::vector<double> response ((size_t) length);
    for (int n = 0; n < length; ++n)
        response[(size_t) n] = spectrum[(size_t) n].real();
    return response;
}

// Solves the symmetric positive definite system in place (Cholesky).
std::vector<double> solve (std::vector<double> matrix, std::vector<double> rhs, size_t size)
{
    for (size_t j = 0; j < size; ++j)
    {
        double diagonal = matrix[j * size + j];
        for (size_t k = 0; k < j; ++k)
            diagonal -= matrix[j * size + k] * matrix[j * size + k];
        diagonal = std::sqrt (diagonal);
        matrix[j * size + j] = diagonal;

        for (size_t i = j + 1; i < size; ++i)
        {
            double value = matrix[i * size + j];
            for (size_t k = 0; k < j; ++k)
                value -= matrix[i * size + k] * matrix[j * size + k];
            matrix[i * size + j] = value / diagonal;
        }
    }

    for (size_t i = 0; i < size; ++i)
    {
        for (size_t k = 0; k < i; ++k)
            rhs[i] -= matrix[i * size + k] * rhs[k];
        rhs[i] /= matrix[i * size + i];
    }
    for (size_t i = size; i-- > 0;)
    {
        for (size_t k = i + 1; k < size; ++k)
            rhs[i] -= matrix[k * size + i] * rhs[k];
        rhs[i] /= matrix[i * size + i];
    }
    return rhs;
}

// Solves a small general system by Gaussian elimination with partial pivoting.
std::vector<double> solveGeneral (std::vector<double> matrix, std::vector<double> rhs, size_t size)
{
    for (size_t column = 0; column < size; ++column)
    {
        size_t pivot = column;
        for (size_t row = column + 1; row < size; ++row)
            if (std::abs (matrix[row * size + column]) > std::abs (matrix[pivot * size + column]))
                pivot = row;
        for (size_t k = 0; k < size; ++k)
            std::swap (matrix[column * size + k], matrix[pivot * size + k]);
        std::swap (rhs[column], rhs[pivot]);

        for (size_t row = column + 1; row < size; ++row)
        {
            const double factor = matrix[row * size + column] / matrix[column * size + column];
            for (size_t k = column; k < size; ++k)
                matrix[row * size + k] -= factor * matrix[column * size + k];
            rhs[row] -= factor * rhs[column];
        }
    }

    for (size_t row = size; row-- > 0;)
    {
        for (size_t k = row + 1; k < size; ++k)
            rhs[row] -= matrix[row * size + k] * rhs[k];
        rhs[row] /= matrix[row * size + row];
    }
    return rhs;
}

// Replacing the first entries of the minimum-phase response by the given ones adds a short error
// e. The entries right after them get a correction d that makes e + d small relative to the
// target, |E + D|^2 / T^2 summed over frequency: a linear least-squares problem with a Toeplitz
// matrix. The relative weighting matters most where the target is low, near half the rate.
void compensateFixedEntries (std::vector<double>& response, const std::vector<double>& replacedEntries,
                             const std::vector<ControlPoint>& points)
{
    constexpr int size = 1 << 14;
    constexpr size_t corrected = 64;
    const size_t fixedCount = replacedEntries.size();

    std::vector<Complex> weights ((size_t) size), weightedError ((size_t) size);
    for (int k = 0; k < size; ++k)
    {
        const double frequency = std::min (k, size - k) * storedRate / size;
        const double target = std::pow (10.0, interpolateDecibels (points, frequency) / 20.0);
        weights[(size_t) k] = 1.0 / (target * target);
    }
    for (size_t n = 0; n < fixedCount; ++n)
        weightedError[n] = replacedEntries[n] - response[n];

    transform (weightedError, false);
    for (int k = 0; k < size; ++k)
        weightedError[(size_t) k] *= weights[(size_t) k];
    transform (weightedError, true);
    transform (weights, true);

    std::vector<double> matrix (corrected * corrected), rhs (corrected);
    for (size_t i = 0; i < corrected; ++i)
    {
        rhs[i] = -weightedError[fixedCount + i].real();
        for (size_t j = 0; j < corrected; ++j)
            matrix[i * corrected + j] = weights[(size_t) (i > j ? i - j : j - i)].real();
    }

    const auto correction = solve (matrix, rhs, corrected);
    std::copy (replacedEntries.begin(), replacedEntries.end(), response.begin());
    for (size_t i = 0; i < corrected; ++i)
        response[fixedCount + i] += correction[i];
}

// A Gaussian fade from half the decay point on, as steep as needed to bring the last entry at or
// above 1e-6 onto the chosen one.
void fadeTail (std::vector<double>& response, int lastAudibleEntry)
{
    const auto faded = [&] (double width)
    {
        auto result = response;
        const int start = lastAudibleEntry / 2;
        for (size_t n = (size_t) start; n < result.size(); ++n)
        {
            const double x = ((double) n - start) / width;
            result[n] *= std::exp (-x * x);
        }
        return result;
    };
    const auto lastAudible = [] (const std::vector<double>& values)
    {
        int last = 0;
        for (size_t n = 0; n < values.size(); ++n)
            if (std::abs (values[n]) >= 1.0e-6)
                last = (int) n;
        return last;
    };

    double narrow = 1.0, wide = 1.0e6;
    for (int step = 0; step < 200; ++step)
    {
        const double middle = std::sqrt (narrow * wide);
        (lastAudible (faded (middle)) > lastAudibleEntry ? wide : narrow) = middle;
    }
    response = faded (narrow);
}

// Keeps the decay's end exact: the last audible entry reaches 1e-6, nothing after it does.
void settleDecay (std::vector<double>& response, const TableRequirements& table)
{
    auto& last = response[(size_t) table.lastAudibleEntry];
    if (std::abs (last) < 1.01e-6)
        last = last < 0.0 ? -1.01e-6 : 1.01e-6;

    for (size_t n = (size_t) table.lastAudibleEntry + 1; n < response.size(); ++n)
        response[n] = std::clamp (response[n], -0.99e-6, 0.99e-6);

    response.back() = 0.0;
}

// Pulls the magnitude at every listed frequency onto its value by Gauss-Newton steps on one
// correction per listed frequency: a cosine at that frequency under a half-Hann window of four
// periods (at least 40 entries, at most up to the last audible entry), starting after the given
// entries, so each correction is a local bump that leaves the first entries and the decay alone.
void correctListedMagnitudes (std::vector<double>& response, const TableRequirements& table)
{
    std::vector<ControlPoint> listed;
    for (const auto& point : table.points)
        if (point.listed)
            listed.push_back (point);

    const size_t count = listed.size();
    const size_t first = table.firstEntries.size();
    const auto spectrumAt = [&] (const std::vector<double>& values, double frequency)
    {
        Complex sum;
        const double w = 2.0 * pi * frequency / storedRate;
        for (size_t n = 0; n < values.size(); ++n)
            if (values[n] != 0.0)
                sum += values[n] * std::polar (1.0, -w * (double) n);
        return sum;
    };

    for (int step = 0; step < 12; ++step)
    {
        std::vector<std::vector<double>> bases (count);
        std::vector<Complex> directions (count);
        std::vector<double> residuals (count);

        for (size_t i = 0; i < count; ++i)
        {
            const Complex value = spectrumAt (response, listed[i].frequency);
            directions[i] = value / std::abs (value);
            residuals[i] = std::pow (10.0, listed[i].decibels / 20.0) - std::abs (value);

            const double periods = 4.0 * storedRate / listed[i].frequency;
            const size_t length = (size_t) std::clamp (periods, 40.0, (double) (table.lastAudibleEntry - (int) first));
            const double w = 2.0 * pi * listed[i].frequency / storedRate;
            auto& basis = bases[i];
            basis.assign (response.size(), 0.0);
            for (size_t n = 0; n < length; ++n)
                basis[first + n] = 0.5 * (1.0 + std::cos (pi * (double) n / (double) length))
                                 * std::cos (w * (double) (first + n) - std::arg (value));
        }

        std::vector<double> matrix (count * count);
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < count; ++j)
                matrix[i * count + j] = (std::conj (directions[i]) * spectrumAt (bases[j], listed[i].frequency)).real();

        const auto amounts = solveGeneral (matrix, residuals, count);
        for (size_t j = 0; j < count; ++j)
            for (size_t n = 0; n < response.size(); ++n)
                response[n] += amounts[j] * bases[j][n];
    }
}

// Minimum phase of the target, the given first entries with their compensation, and the fade.
std::vector<double> makeBaseResponse (const TableRequirements& table, const std::vector<ControlPoint>& points)
{
    auto response = makeMinimumPhaseResponse (makeTargetMagnitudes (points, table.gridSize), table.gridSize, table.length);
    compensateFixedEntries (response, table.firstEntries, points);
    fadeTail (response, table.lastAudibleEntry);
    return response;
}

void clampToBounds (std::vector<double>& response, const TableRequirements& table)
{
    const double firstEntry = table.firstEntries.front();
    for (size_t n = table.firstEntries.size(); n < response.size(); ++n)
    {
        const double bound = n < 10 ? 0.99 * firstEntry : 0.999 * table.laterBound;
        response[n] = std::clamp (response[n], -bound, bound);
    }
}

std::vector<double> design (const TableRequirements& table)
{
    // The fade changes the lowest listed frequencies; moving their control points makes up for it.
    auto points = table.points;
    for (int round = 0; round < 8; ++round)
    {
        const auto response = makeBaseResponse (table, points);
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].listed && points[i].frequency < 1000.0)
                points[i].decibels -= magnitudeInDecibels (response, points[i].frequency) - table.points[i].decibels;
    }

    auto response = makeBaseResponse (table, points);
    for (int round = 0; round < 4; ++round)
    {
        correctListedMagnitudes (response, table);
        clampToBounds (response, table);
    }
    correctListedMagnitudes (response, table);
    settleDecay (response, table);
    return response;
}

std::string formatFloat (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    std::string result (text);
    if (result.find_first_of (".e") == std::string::npos)
        result += ".0";
    return result + "f";
}

void printTable (const char* name, const std::vector<double>& response)
{
    std::printf ("\nconst std::array<float, %zu> %s {\n", response.size(), name);
    for (size_t n = 0; n < response.size(); n += 6)
    {
        std::printf ("   ");
        for (size_t i = n; i < std::min (n + 6, response.size()); ++i)
            std::printf (" %s,", formatFloat ((float) response[i]).c_str());
        std::printf ("\n");
    }
    std::printf ("};\n");
}

// Reports the listed magnitudes and checks every promise of the table as it will be stored.
bool check (const TableRequirements& table, const std::vector<double>& designed)
{
    std::vector<double> stored (designed.size());
    for (size_t n = 0; n < stored.size(); ++n)
        stored[n] = (double) (float) designed[n];

    bool good = true;
    const auto fail = [&] (const char* what)
    {
        std::fprintf (stderr, "%s: %s\n", table.name, what);
        good = false;
    };

    for (const auto& point : table.points)
    {
        if (! point.listed)
            continue;
        const double decibels = magnitudeInDecibels (stored, point.frequency);
        std::fprintf (stderr, "%s %8.0f Hz: wanted %+7.2f dB, got %+7.3f dB\n", table.name, point.frequency,
                      point.decibels, decibels);
        if (std::abs (decibels - point.decibels) > 0.05)
            fail ("a listed magnitude is off");
    }

    for (size_t n = 0; n < table.firstEntries.size(); ++n)
        if ((float) stored[n] != (float) table.firstEntries[n])
            fail ("a given first entry changed");

    for (size_t n = 1; n < stored.size(); ++n)
        if (std::abs (stored[n]) >= stored[0] || (n >= 10 && std::abs (stored[n]) > table.laterBound))
            fail ("an entry exceeds its bound");

    int lastAudible = 0;
    for (size_t n = 0; n < stored.size(); ++n)
        if (std::abs (stored[n]) >= 1.0e-6)
            lastAudible = (int) n;
    if (lastAudible != table.lastAudibleEntry || stored.back() != 0.0)
        fail ("the decay does not end where it should");

    return good;
}
} // namespace

int main()
{
    const TableRequirements sampler {
        "samplerResponse", 4096,
        { 1.0297837, 0.027122397, -0.14432552, 0.11728562, -0.107460104, 0.093839124 },
        0.05, 3991,
        { { 1.0, -17.5, false }, { 2.5, -10.0, false }, { 5.0, -5.0, true }, { 20.0, -0.65, true },
          { 100.0, -0.24, true }, { 1000.0, -0.17, true }, { 4000.0, 0.04, true }, { 10000.0, 0.82, true },
          { 16000.0, 1.36, true }, { 18000.0, 1.40, true }, { 20000.0, 1.35, true }, { 21000.0, -1.27, true },
          { 22050.0, -18.5, true } },
        1 << 16
    };

    const TableRequirements tape {
        "tapeResponse", 16384,
        { 0.5869863, 0.41178566, -0.10100568, 0.043457158, 0.0022453573, 0.014852765 },
        0.032, 16239,
        { { 2.0, -12.0, false }, { 5.0, -2.0, false }, { 10.0, 4.5, false }, { 15.0, 7.5, false },
          { 20.0, 7.9, true }, { 120.0, 2.0, true }, { 200.0, 1.7, true }, { 500.0, -0.45, true },
          { 1000.0, -1.07, true }, { 4000.0, -0.64, true }, { 10000.0, -1.61, true }, { 16000.0, -4.54, true },
          { 19000.0, -10.2, true }, { 21000.0, -18.0, true }, { 22050.0, -44.8, true } },
        1 << 17
    };

    const auto samplerTable = design (sampler);
    const auto tapeTable = design (tape);
    const bool samplerGood = check (sampler, samplerTable);
    const bool tapeGood = check (tape, tapeTable);
    if (! samplerGood || ! tapeGood)
        return 1;

    std::printf ("// Generated by scripts/generate-lofi-responses.sh (tools/DesignLofiResponses.cpp); do not edit.\n\n");
    std::printf ("#include \"processor/LofiResponses.h\"\n");
    printTable ("samplerResponse", samplerTable);
    printTable ("tapeResponse", tapeTable);
    return 0;
}
