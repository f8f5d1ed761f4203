/*
 * Turns the qxctl command line into CtlOptions. The parser is given every option, the first
 * positional argument picks the command, and per-command readers check and convert the values. A
 * Reader keeps only the first error, so the readers go on after a failure and the message shown is
 * the earliest problem found. Options that belong to some command but not to the chosen one are
 * rejected. The line options are read for every command except records, which refuses them.
 */
#include "ctl/ctl_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <map>
#include <optional>

#include "link/modbus_frame.h"
#include "panels/framework/decoding/number_format.h"

namespace {

// Option names shared by describe(), ownOptions() and the readers, so one spelling is used
// everywhere.
const QString kJson = QStringLiteral("json");
const QString kPort = QStringLiteral("port");
const QString kDemo = QStringLiteral("demo");
const QString kBaud = QStringLiteral("baud");
const QString kParity = QStringLiteral("parity");
const QString kFirst = QStringLiteral("first");
const QString kLast = QStringLiteral("last");
const QString kUpper = QStringLiteral("upper");
const QString kBattery = QStringLiteral("battery");
const QString kAddress = QStringLiteral("address");
const QString kModel = QStringLiteral("model");
const QString kCount = QStringLiteral("count");
const QString kInterval = QStringLiteral("interval");
const QString kRegister = QStringLiteral("register");
const QString kCrc = QStringLiteral("crc");
const QString kAwait = QStringLiteral("await");
const QString kTimeout = QStringLiteral("timeout");
const QString kNoRecord = QStringLiteral("no-record");
const QString kOperator = QStringLiteral("operator");
const QString kSerial = QStringLiteral("serial");
const QString kBench = QStringLiteral("bench");
const QString kVerdict = QStringLiteral("verdict");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kCsv = QStringLiteral("csv");
const QString kLimit = QStringLiteral("limit");
const QString kScanRange = QStringLiteral("scan");
const QString kRecords = QStringLiteral("records");

// Highest address accepted for --address; scan ranges use kHighestScanAddress instead.
constexpr int kHighestAddress = 255;
// Upper bound of --count for read.
constexpr int kMostPolls = 1'000'000;
constexpr int kLongestIntervalMs = 65535; // the longest send period a panel takes
// Upper bound of --timeout for write and raw.
constexpr int kLongestTimeoutMs = 60'000;
// Modbus limits: 123 registers in one write, 256 bytes in one frame.
constexpr int kMostWriteValues = 123;
constexpr int kLongestFrame = 256;

// Maps command words to commands. Iterating this std::map also collects every command's options
// for the cross-check in parseCtlArguments.
const std::map<QString, CtlCommand> kCommands = {
    {QStringLiteral("scan"), CtlCommand::Scan},       {QStringLiteral("read"), CtlCommand::Read},
    {QStringLiteral("write"), CtlCommand::Write},     {QStringLiteral("raw"), CtlCommand::Raw},
    {QStringLiteral("records"), CtlCommand::Records}, {QStringLiteral("run"), CtlCommand::Run},
};

// The options each command takes beyond the line and --json.
QStringList ownOptions(CtlCommand command) {
    // An option that no command lists here, such as --port, --baud or --json, passes the
    // cross-check for any command.
    switch (command) {
    case CtlCommand::Scan:
        return {kFirst, kLast, kUpper, kBattery};
    case CtlCommand::Read:
        return {kAddress, kModel,    kCount,    kInterval, kUpper,
                kBattery, kNoRecord, kOperator, kSerial};
    case CtlCommand::Write:
        return {kAddress, kRegister, kTimeout, kNoRecord, kOperator, kSerial};
    case CtlCommand::Raw:
        return {kCrc, kAwait, kTimeout};
    case CtlCommand::Records:
        return {kModel, kSerial, kAddress, kBench, kOperator, kVerdict, kFrom, kTo, kCsv, kLimit};
    case CtlCommand::Run:
        return {kAddress, kScanRange, kUpper, kBattery, kSerial, kOperator, kRecords};
    }
    // Reached only for a value outside the listed cases; such a command claims no options.
    return {};
}

// Set as the application description, so it appears in the --help text.
const QString kDescription = QStringLiteral(
    "The QX bench from a script.\n\n"
    "Commands:\n"
    "  scan   find the modules of an address range (--first, --last, --upper, --battery)\n"
    "  read   poll a module as its test panel does (--address, --model, --count, --interval)\n"
    "  write  write registers: function 6 for one value, 16 for more\n"
    "         (--address, --register R VALUE...)\n"
    "  raw    send a frame of hexadecimal bytes and show the reply (--crc, --await, --timeout)\n"
    "  records  list the test runs kept (--model, --serial, --address, --bench, --operator,\n"
    "         --verdict, --from, --to, --limit; --json or --csv)\n"
    "  run    run a production test plan on a module (run PLAN --address A) or on every module\n"
    "         of a range whose model the plan covers (run PLAN --scan FIRST-LAST); prompts on\n"
    "         the terminal, records each module's run (--records FILE, --serial LABEL)\n\n"
    "read and write keep a test run in the records store (--operator, --serial; --no-record\n"
    "skips it). Every command but records needs --port DEVICE or --demo. Numbers may be\n"
    "given as 0x1F.\n"
    "Exit status: 0 success (run: every module passed), 1 a module did not answer, answered\n"
    "wrong or failed its plan, 2 usage error or a bad plan.");

// Registers the positional command, --help, --version and every option. Options that have a value
// name take a value; the rest are flags.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(kDescription);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("scan, read, write, raw, records or run."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {kPort, QStringLiteral("Serial port DEVICE (e.g. /dev/ttyUSB0)."),
         QStringLiteral("DEVICE")},
        {kDemo, QStringLiteral("Use the built-in demo bus of simulated modules.")},
        {kBaud, QStringLiteral("Line speed (default 9600)."), QStringLiteral("B")},
        {kParity, QStringLiteral("Parity: n, o, e, m or s (default n)."), QStringLiteral("P")},
        {kJson, QStringLiteral("Print one JSON document on standard output.")},
        {kFirst, QStringLiteral("scan: first address (default 0, with --battery 110)."),
         QStringLiteral("A")},
        {kLast, QStringLiteral("scan: last address (default 250)."), QStringLiteral("B")},
        {kUpper, QStringLiteral("scan, read, run: identification in the upper register bank.")},
        {kBattery, QStringLiteral("scan, read, run: battery inspection instruments.")},
        {kAddress, QStringLiteral("read, write, run: module address."), QStringLiteral("A")},
        {kScanRange, QStringLiteral("run: every module of the address range FIRST-LAST."),
         QStringLiteral("FIRST-LAST")},
        {kRecords, QStringLiteral("run: SQLite file of the records (default: the bench's store)."),
         QStringLiteral("FILE")},
        {kModel, QStringLiteral("read: poll as the panel of this model code."),
         QStringLiteral("CODE")},
        {kCount, QStringLiteral("read: number of polls (default 1)."), QStringLiteral("N")},
        {kInterval, QStringLiteral("read: milliseconds between polls (default: the panel's)."),
         QStringLiteral("MS")},
        {kRegister, QStringLiteral("write: first register."), QStringLiteral("R")},
        {kCrc, QStringLiteral("raw: append the CRC to the frame.")},
        {kAwait, QStringLiteral("raw: reply bytes awaited (default: as the function implies)."),
         QStringLiteral("N")},
        {kTimeout, QStringLiteral("raw, write: time limit in milliseconds (default 1000)."),
         QStringLiteral("MS")},
        {kNoRecord, QStringLiteral("read, write: keep no test run in the records store.")},
        {kOperator,
         QStringLiteral(
             "read, write, run: the operator of the run (run: the login name by default); "
             "records: runs of."),
         QStringLiteral("NAME")},
        {kSerial,
         QStringLiteral("read, write, run: the serial or batch label (run: with --address); "
                        "records: labels starting so."),
         QStringLiteral("LABEL")},
        {kBench, QStringLiteral("records: runs of this bench."), QStringLiteral("NAME")},
        {kVerdict, QStringLiteral("records: pass, fail, none or open."), QStringLiteral("V")},
        {kFrom, QStringLiteral("records: runs started on or after this day (yyyy-MM-dd)."),
         QStringLiteral("DAY")},
        {kTo, QStringLiteral("records: runs started on or before this day (yyyy-MM-dd)."),
         QStringLiteral("DAY")},
        {kCsv, QStringLiteral("records: print the runs as CSV.")},
        {kLimit, QStringLiteral("records: at most this many runs, newest first."),
         QStringLiteral("N")},
    });
}

// A whole number in decimal or, after "0x", in hexadecimal.
std::optional<qint64> number(const QString& text, qint64 min, qint64 max) {
    // After "0x" the digits go to parseHex and are then checked against [min, max] here. For
    // example, "0x1F" with [0, 255] gives 31 and "0x100" fails. Decimal text goes to parseInteger
    // with the same range.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const auto value = numfmt::parseHex(QStringView(trimmed).mid(2), 8);
        if (!value || *value < min || *value > max) {
            return std::nullopt;
        }
        return static_cast<qint64>(*value);
    }
    return numfmt::parseInteger(trimmed, min, max);
}

// Bytes in hexadecimal, two digits each, blanks between them optional: "05 CE 0A", "05CE0A".
std::optional<QByteArray> hexBytes(const QStringList& words) {
    // Joining all words first lets a frame be given as one argument or several. Each
    // blank-separated group needs an even number of digits: "05CE0A" gives three bytes but "5CE"
    // fails.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QByteArray bytes;
    for (const QString& word : words.join(QLatin1Char(' ')).split(blanks, Qt::SkipEmptyParts)) {
        if (word.size() % 2 != 0) {
            return std::nullopt;
        }
        for (qsizetype i = 0; i < word.size(); i += 2) {
            const auto byte = numfmt::parseHex(QStringView(word).mid(i, 2), 2);
            if (!byte) {
                return std::nullopt;
            }
            bytes.append(static_cast<char>(*byte));
        }
    }
    return bytes;
}

// Keeps the first failure of a parse and ignores later ones, so the message points at the earliest
// problem in reading order.
class Reader {
public:
    explicit Reader(const QCommandLineParser& parser) : m_parser(parser) {}

    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    void fail(const QString& error) {
        if (m_error.isEmpty()) {
            m_error = error;
        }
    }

    // The option's value when it is given, `fallback` otherwise.
    qint64 integer(const QString& name, qint64 min, qint64 max, qint64 fallback) {
        // An unset option returns the fallback unchecked, so a fallback may lie outside [min,
        // max]. --interval, --await and --limit fall back to 0 although their ranges start at 1.
        if (!m_parser.isSet(name)) {
            return fallback;
        }
        const auto value = number(m_parser.value(name), min, max);
        if (!value) {
            fail(QStringLiteral("--%1 wants a whole number from %2 to %3, not \"%4\".")
                     .arg(name)
                     .arg(min)
                     .arg(max)
                     .arg(m_parser.value(name)));
            // On a bad value the fallback still goes into the options; the recorded error ends the
            // parse later.
            return fallback;
        }
        return *value;
    }

    // Only records the error; callers still read the option and get its fallback.
    void require(const QString& name) {
        if (!m_parser.isSet(name)) {
            fail(QStringLiteral("--%1 is required here.").arg(name));
        }
    }

private:
    const QCommandLineParser& m_parser;
    QString m_error;
};

// Line options: exactly one of --demo and --port, and a port that is not blank after trimming. The
// baud rate defaults to 9600 within 1 to 4,000,000. Parity takes a letter or its full word in any
// case.
void readLine(const QCommandLineParser& parser, Reader& reader, CtlOptions& options) {
    options.demo = parser.isSet(kDemo);
    options.port = parser.value(kPort).trimmed();
    if (options.demo && parser.isSet(kPort)) {
        reader.fail(QStringLiteral("--demo and --port cannot be used together."));
    } else if (!options.demo && options.port.isEmpty()) {
        reader.fail(QStringLiteral("Give the line: --port DEVICE or --demo."));
    }
    options.baudRate = static_cast<int>(reader.integer(kBaud, 1, 4'000'000, 9600));
    // Without --parity, options.parity keeps the value it already holds.
    if (parser.isSet(kParity)) {
        // The letter and the word both map to one letter; for example, "Even" is lowered to "even"
        // and gives 'e'.
        static const std::map<QString, QChar> parities = {
            {QStringLiteral("n"), u'n'}, {QStringLiteral("none"), u'n'},
            {QStringLiteral("o"), u'o'}, {QStringLiteral("odd"), u'o'},
            {QStringLiteral("e"), u'e'}, {QStringLiteral("even"), u'e'},
            {QStringLiteral("m"), u'm'}, {QStringLiteral("mark"), u'm'},
            {QStringLiteral("s"), u's'}, {QStringLiteral("space"), u's'},
        };
        const auto found = parities.find(parser.value(kParity).trimmed().toLower());
        if (found == parities.end()) {
            reader.fail(QStringLiteral("--parity wants n, o, e, m or s, not \"%1\".")
                            .arg(parser.value(kParity)));
        } else {
            options.parity = found->second;
        }
    }
}

// The first address defaults to kBatteryFirstAddress with --battery and to 0 otherwise. The last
// address keeps scan.last as it was already set.
void readScan(const QCommandLineParser& parser, Reader& reader, CtlOptions& options) {
    ScanOptions& scan = options.scan;
    scan.battery = parser.isSet(kBattery);
    scan.upperBank = parser.isSet(kUpper);
    scan.first = static_cast<int>(
        reader.integer(kFirst, 0, kHighestScanAddress, scan.battery ? kBatteryFirstAddress : 0));
    scan.last = static_cast<int>(reader.integer(kLast, 0, kHighestScanAddress, scan.last));
    // The order check runs only when both numbers parsed, so a bad number is reported rather than
    // a range built from fallbacks.
    if (!reader.failed() && !scan.rangeValid()) {
        reader.fail(QStringLiteral("The first address %1 lies above the last %2.")
                        .arg(scan.first)
                        .arg(scan.last));
    }
}

void readRead(const QCommandLineParser& parser, Reader& reader, CtlOptions& options) {
    // require and integer both run: a missing --address records the required error and leaves
    // address 0 as a placeholder.
    reader.require(kAddress);
    options.address = static_cast<int>(reader.integer(kAddress, 0, kHighestAddress, 0));
    options.scan.battery = parser.isSet(kBattery);
    options.scan.upperBank = parser.isSet(kUpper);
    // A given but empty --model is an error; leaving --model out keeps options.model as it was.
    if (parser.isSet(kModel)) {
        options.model = parser.value(kModel);
        if (options.model.isEmpty()) {
            reader.fail(QStringLiteral("--model needs a model code."));
        }
    }
    options.count = static_cast<int>(reader.integer(kCount, 1, kMostPolls, 1));
    // 0 is the fallback when --interval is absent; a given value must be 1 to 65535.
    options.intervalMs = static_cast<int>(reader.integer(kInterval, 1, kLongestIntervalMs, 0));
}

// --no-record turns recording off. Operator and serial are trimmed and are empty when absent,
// because QCommandLineParser::value returns an empty string for unset options.
void readRunLabel(const QCommandLineParser& parser, CtlOptions& options) {
    options.record = !parser.isSet(kNoRecord);
    options.operatorName = parser.value(kOperator).trimmed();
    options.serial = parser.value(kSerial).trimmed();
}

// Gives nullopt both when the option is absent and when its value is not an ISO yyyy-MM-dd day;
// only the second case records an error.
std::optional<QDate> day(const QCommandLineParser& parser, const QString& name, Reader& reader) {
    if (!parser.isSet(name)) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(parser.value(name).trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        reader.fail(QStringLiteral("--%1 wants a day as yyyy-MM-dd, not \"%2\".")
                        .arg(name, parser.value(name)));
        return std::nullopt;
    }
    return date;
}

void readRecords(const QCommandLineParser& parser, Reader& reader, CtlOptions& options) {
    // Text filters are trimmed and stay empty when their option is absent.
    records::RunFilter& f = options.filter;
    f.model = parser.value(kModel).trimmed();
    f.serial = parser.value(kSerial).trimmed();
    f.bench = parser.value(kBench).trimmed();
    f.operatorName = parser.value(kOperator).trimmed();
    if (parser.isSet(kAddress)) {
        f.address = static_cast<int>(reader.integer(kAddress, 0, kHighestAddress, 0));
    }
    if (parser.isSet(kVerdict)) {
        // The key is lowered before lookup, so upper-case input works like lower case.
        f.verdict = records::verdictFromKey(parser.value(kVerdict).trimmed().toLower());
        if (!f.verdict) {
            reader.fail(QStringLiteral("--verdict wants pass, fail, none or open, not \"%1\".")
                            .arg(parser.value(kVerdict)));
        }
    }
    const std::optional<QDate> from = day(parser, kFrom, reader);
    const std::optional<QDate> to = day(parser, kTo, reader);
    // from begins at the start of its day. to becomes exclusive at the start of the next day, so
    // --to covers its whole day.
    if (from) {
        f.from = from->startOfDay();
    }
    if (to) {
        f.to = to->addDays(1).startOfDay();
    }
    // Days are compared, so equal days are allowed and cover one whole day.
    if (from && to && *from > *to) {
        reader.fail(QStringLiteral("--from lies after --to."));
    }
    options.csv = parser.isSet(kCsv);
    if (options.csv && options.json) {
        reader.fail(QStringLiteral("--csv and --json cannot be used together."));
    }
    options.limit = static_cast<int>(reader.integer(kLimit, 1, 1'000'000, 0));
}

// values are the positional arguments left after the command word. The count and register-range
// checks run before any value is parsed.
void readWrite(const QStringList& values, Reader& reader, CtlOptions& options) {
    reader.require(kAddress);
    reader.require(kRegister);
    options.address = static_cast<int>(reader.integer(kAddress, 0, kHighestAddress, 0));
    options.reg = static_cast<std::uint16_t>(reader.integer(kRegister, 0, 0xFFFF, 0));
    options.timeoutMs = static_cast<int>(reader.integer(kTimeout, 1, kLongestTimeoutMs, 1000));
    if (values.isEmpty()) {
        reader.fail(QStringLiteral("write wants at least one VALUE after its options."));
        return;
    }
    if (values.size() > kMostWriteValues) {
        reader.fail(QStringLiteral("write takes at most %1 values.").arg(kMostWriteValues));
        return;
    }
    // Example: --register 65534 with three values reaches 65536 and fails. The sum is computed in
    // qsizetype, so it cannot wrap at 16 bits.
    if (options.reg + values.size() - 1 > 0xFFFF) {
        reader.fail(QStringLiteral("The values run past register 65535."));
        return;
    }
    for (const QString& text : values) {
        // Each value may be decimal or 0x hexadecimal, so 0xFFFF gives 65535. The first bad value
        // stops the loop, and the values before it have already been appended.
        const auto value = number(text, 0, 0xFFFF);
        if (!value) {
            reader.fail(
                QStringLiteral("A VALUE is a whole number from 0 to 65535, not \"%1\".").arg(text));
            return;
        }
        options.values << static_cast<std::uint16_t>(*value);
    }
}

void readRaw(const QCommandLineParser& parser, const QStringList& words, Reader& reader,
             CtlOptions& options) {
    // 0 is the fallback for an absent --await; a given value lies from 1 to 256.
    options.awaited = static_cast<int>(reader.integer(kAwait, 1, kLongestFrame, 0));
    options.timeoutMs = static_cast<int>(reader.integer(kTimeout, 1, kLongestTimeoutMs, 1000));
    // words are all the positional arguments after raw; they are joined before splitting, so the
    // bytes may be spread over several arguments.
    const auto frame = hexBytes(words);
    if (!frame) {
        reader.fail(QStringLiteral("raw wants hexadecimal bytes of two digits each, e.g. 05 03 "
                                   "00 00 00 01."));
        return;
    }
    options.frame = *frame;
    // closeFrame runs before the size checks, so the 256-byte limit applies to the frame with its
    // CRC.
    if (parser.isSet(kCrc)) {
        modbus::closeFrame(options.frame);
    }
    // No words give an empty frame rather than an error from hexBytes; that frame, like a one-byte
    // frame without --crc, fails here.
    if (options.frame.size() < 2) {
        reader.fail(QStringLiteral("A frame holds at least an address and a function code."));
    } else if (options.frame.size() > kLongestFrame) {
        reader.fail(QStringLiteral("A frame holds at most %1 bytes.").arg(kLongestFrame));
    }
}

// The first positional argument after run is the plan file. It is taken out, so any further
// argument is reported as unexpected by the caller.
void readRun(const QCommandLineParser& parser, QStringList& positional, Reader& reader,
             CtlOptions& options) {
    if (positional.isEmpty()) {
        reader.fail(QStringLiteral("run wants the plan file: run PLAN --address A."));
        return;
    }
    options.plan = positional.takeFirst();
    options.scan.battery = parser.isSet(kBattery);
    options.scan.upperBank = parser.isSet(kUpper);
    options.records = parser.value(kRecords);
    options.serial = parser.value(kSerial);
    // Exactly one of --address and --scan is allowed; giving both or neither fails.
    if (parser.isSet(kAddress) == parser.isSet(kScanRange)) {
        reader.fail(QStringLiteral("run wants either --address A or --scan FIRST-LAST."));
        return;
    }
    if (parser.isSet(kAddress)) {
        options.address = static_cast<int>(reader.integer(kAddress, 0, kHighestAddress, 0));
        return;
    }
    // --serial with --scan is refused, because the label names a single module.
    if (parser.isSet(kSerial)) {
        reader.fail(QStringLiteral("--serial labels one module: it goes with --address."));
        return;
    }
    options.scanRange = true;
    // The range is split on '-', so "10-20" gives 10 and 20, while "10" or "10-20-30" fail because
    // the split does not give exactly two parts.
    const QStringList ends = parser.value(kScanRange).split(QLatin1Char('-'));
    const auto first = ends.size() == 2 ? number(ends[0], 0, kHighestScanAddress) : std::nullopt;
    const auto last = ends.size() == 2 ? number(ends[1], 0, kHighestScanAddress) : std::nullopt;
    if (!first || !last) {
        reader.fail(QStringLiteral("--scan wants FIRST-LAST, two addresses from 0 to %1, not "
                                   "\"%2\".")
                        .arg(kHighestScanAddress)
                        .arg(parser.value(kScanRange)));
        return;
    }
    options.scan.first = static_cast<int>(*first);
    options.scan.last = static_cast<int>(*last);
    if (!options.scan.rangeValid()) {
        reader.fail(QStringLiteral("The first address %1 lies above the last %2.")
                        .arg(options.scan.first)
                        .arg(options.scan.last));
    }
}

} // namespace

CtlParse parseCtlArguments(const QStringList& arguments) {
    // Error returns set only result.text and leave outcome as constructed; each success path sets
    // it explicitly.
    CtlParse result;
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        result.text = parser.errorText();
        return result;
    }
    // Help and version are answered before the command is looked at, so they work without one.
    if (parser.isSet(QStringLiteral("help"))) {
        result.outcome = CtlParse::Outcome::Help;
        // Parsed before any application exists, the parser does not know the program's name.
        result.text =
            parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("qxctl"));
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.outcome = CtlParse::Outcome::Version;
        return result;
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        result.text =
            QStringLiteral("Give a command: scan, read, write, raw, records or run (see --help).");
        return result;
    }
    // takeFirst removes the command word, so positional now holds only its arguments; the error
    // message reads the word again from the parser.
    const auto command = kCommands.find(positional.takeFirst());
    if (command == kCommands.end()) {
        result.text =
            QStringLiteral("Unknown command \"%1\": scan, read, write, raw, records or run.")
                .arg(parser.positionalArguments().first());
        return result;
    }
    CtlOptions& options = result.options;
    // json is read before the per-command readers, so readRecords can check it against --csv.
    options.command = command->second;
    options.json = parser.isSet(kJson);

    Reader reader(parser);
    QStringList commandOptions;
    // Collects the option names of all commands. A set option that some command claims but this
    // one does not is an error, for example --crc with scan.
    for (const auto& [name, each] : kCommands) {
        commandOptions << ownOptions(each);
    }
    const QStringList own = ownOptions(options.command);
    for (const QString& name : parser.optionNames()) {
        if (commandOptions.contains(name) && !own.contains(name)) {
            reader.fail(QStringLiteral("--%1 does not go with %2.").arg(name, command->first));
        }
    }
    // records needs no serial line, so --port and --demo are refused there instead of being read.
    if (options.command != CtlCommand::Records) {
        readLine(parser, reader, options);
    } else if (parser.isSet(kPort) || parser.isSet(kDemo)) {
        reader.fail(QStringLiteral("records reads the records store and needs no line."));
    }
    switch (options.command) {
    case CtlCommand::Scan:
        readScan(parser, reader, options);
        break;
    case CtlCommand::Read:
        readRead(parser, reader, options);
        // readRunLabel takes no Reader because none of its options has a checked value.
        readRunLabel(parser, options);
        break;
    case CtlCommand::Write:
        readWrite(positional, reader, options);
        readRunLabel(parser, options);
        // write and raw use up every remaining positional argument, so clearing the list keeps the
        // unexpected-argument check quiet.
        positional.clear();
        break;
    case CtlCommand::Records:
        readRecords(parser, reader, options);
        break;
    case CtlCommand::Raw:
        readRaw(parser, positional, reader, options);
        positional.clear();
        break;
    case CtlCommand::Run:
        readRun(parser, positional, reader, options);
        break;
    }
    // For scan, read and records any leftover positional argument is unexpected; for run, any
    // argument after the plan is.
    if (!positional.isEmpty()) {
        reader.fail(QStringLiteral("Unexpected argument \"%1\".").arg(positional.first()));
    }
    // Only the first error recorded, in the reading order above, is shown.
    if (reader.failed()) {
        result.text = reader.error();
        return result;
    }
    result.outcome = CtlParse::Outcome::Run;
    return result;
}
