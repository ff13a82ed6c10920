// The details panel's rows: which properties of a server record appear, in which
// order, and how their values read. A wrong lookup kind or unit here misleads
// the customer about memory, traffic or price.

#include <QtTest>

#include "api/JsonParse.h"
#include "inventory/ServerDetails.h"

namespace {

// Rows written "caption=value", one per entry; captions never hold "=".
QStringList Flatten(const QList<DetailRow>& rows) {
    QStringList out;
    // Captions keep their leading blanks, so sub-rows read as "  已用=10 G".
    for (const DetailRow& row : rows) out << row.caption + "=" + row.value;
    return out;
}

}  // namespace

class TestDetails : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void unknownTypeGivesNothing();
    void errorIsClearedOnNextCall();
};

void TestDetails::initTestCase() {
    // Numbers are shown with the regional decimal separator; the cases are written with a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDetails::rows_data() {
    // type selects the layout, record is the JSON text, expected lists the flattened rows, and
    // error is the text left in the fault sink, empty when nothing failed.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error");

    // ---- ds1: six text rows, no refresh time.
    QTest::newRow("ds1 complete")
        << "ds1"
        << R"({"servertype":"ds1","id":"7","active":"1","name":"db-01","type":"E3-1230",
              "ipaddress":"203.0.113.5","period_price":"99.00","next_invoice":"2024-07-01",
              "reftime":"06-01 10:00:00"})"
        << QStringList{"API状态=1",          "名称=db-01", "主机类型=E3-1230",
                       "IP地址=203.0.113.5", "价格=99.00", "续费时间=2024-07-01"}
        << "";
    // Absent keys give no row; null gives an empty value; an object under type is dropped; 9.5
    // keeps its written form.
    QTest::newRow("ds1 missing keys keep order, null is empty, numbers as written")
        << "ds1"
        << R"({"active":null,"type":{"x":1},"ipaddress":"1.2.3.4","period_price":9.5})"
        << QStringList{"API状态=", "IP地址=1.2.3.4", "价格=9.5"} << "";

    // ---- vs1: typed lookups, nested objects, joined addresses.
    QTest::newRow("vs1 complete")
        << "vs1"
        << R"({"servertype":"vs1","id":"42","status":"online","hostname":"web",
              "ips":["198.51.100.1","198.51.100.2"],"ram":2,"cpu":2,
              "disk":{"total":"50","used":10,"free":40,"usage":20},
              "bandwidth":{"total":1.5,"used":12.5,"free":1.25,"usage":3},
              "mac":"00:16:3e:aa:bb:cc","virt_type":"kvm","reftime":"06-01 10:00:00"})"
        << QStringList{"API状态=online",
                       "主机名=web",
                       "IP地址=198.51.100.1,198.51.100.2,",
                       "内存=2 G",
                       "CPU核心=2",
                       "硬盘=50 G",
                       "  已用=10 G",
                       "  剩余=40 G",
                       "  使用率=20 %",
                       "流量=1.5 T",
                       "  已用=12.5 G",
                       "  剩余=1.25 T",
                       "  使用率=3 %",
                       "MAC地址=00:16:3e:aa:bb:cc",
                       "虚拟化类型=kvm"}
        << "";
    // The float cpu 2.0 and the text disk give no rows, while ram 0.5 is shown.
    QTest::newRow("vs1 empty ips, float cpu, disk as text")
        << "vs1"
        << R"({"ips":[],"ram":0.5,"cpu":2.0,"disk":"50 GB","mac":"m"})"
        << QStringList{"IP地址=", "内存=0.5 G", "MAC地址=m"} << "";
    QTest::newRow("vs1 numbers given as strings, total as a number")
        << "vs1"
        << R"({"ram":"4","cpu":"8","disk":{"total":80,"usage":"5"},"bandwidth":{"used":"7"}})"
        << QStringList{"内存=4 G", "CPU核心=8", "硬盘=80 G", "  使用率=5 %", "  已用=7 G"} << "";
    // Only virt_type survives: a text ips, a word for ram, cpu 4.5 and a list for bandwidth each
    // drop their rows.
    QTest::newRow("vs1 values that do not convert")
        << "vs1"
        << R"({"ips":"1.2.3.4","ram":"lots","cpu":4.5,"disk":{"used":1.5,"free":"x"},
              "bandwidth":[1,2],"virt_type":"ovz"})"
        << QStringList{"虚拟化类型=ovz"} << "";
    // Items that are not strings are written as plain values, each followed by a comma.
    QTest::newRow("vs1 ips of other kinds read as plain values")
        << "vs1"
        << R"({"ips":["a",7,true]})" << QStringList{"IP地址=a,7,true,"} << "";

    // ---- vs2: text rows and the price at ten times the monthly cost.
    QTest::newRow("vs2 complete")
        << "vs2"
        << R"({"servertype":"vs2","id":"9","status":"active","power_status":"running",
              "server_state":"ok","label":"app","main_ip":"192.0.2.10","vcpu_count":"2",
              "ram":"4096 MB","allowed_bandwidth_gb":"3000","current_bandwidth_gb":"12.3",
              "disk":"80","os":"Debian 12","date_created":"2024-01-02","location":"Tokyo",
              "kvm_url":"https://console.example/vnc?t=1","cost_per_month":3.99,
              "reftime":"06-01 10:00:00"})"
        << QStringList{"API状态=active",     "电源状态=running",
                       "服务器状态=ok",      "名称=app",
                       "IP=192.0.2.10",      "CPU核心=2",
                       "内存=4096 MB",       "流量=3000",
                       "  已用=12.3",        "硬盘=80",
                       "操作系统=Debian 12", "创建时间=2024-01-02",
                       "数据中心=Tokyo",     "打开VNC=https://console.example/vnc?t=1",
                       "价格=39.9"}
        << "";
    QTest::newRow("vs2 cost as string and whole")
        << "vs2"
        << R"({"label":"a","cost_per_month":"5"})" << QStringList{"名称=a", "价格=50"} << "";
    QTest::newRow("vs2 cost that is not a number")
        << "vs2"
        << R"({"cost_per_month":"n/a","os":"x"})" << QStringList{"操作系统=x"} << "";

    // ---- vs3: resource lists and the refresh time.
    QTest::newRow("vs3 complete")
        << "vs3"
        << R"({"servertype":"vs3","id":"3","status":"ok","vmstat":"online","hostname":"vps",
              "ipaddress":"192.0.2.3","bw":"1073741824,536870912,536870912,50",
              "mem":"2147483648,1073741824,1073741824,50",
              "hdd":"10737418240,5368709120,5368709120,50","reftime":"06-01 10:00:00"})"
        << QStringList{"API状态=ok",
                       "主机状态=online",
                       "名称=vps",
                       "IP地址=192.0.2.3",
                       "流量=1 G",
                       "  已用=0 G",
                       "  剩余=0 G",
                       "  使用率=50 %",
                       "内存=2048 M",
                       "  已用=1024 M",
                       "  剩余=1024 M",
                       "  使用率=50 %",
                       "硬盘=10 G",
                       "  已用=5 G",
                       "  剩余=5 G",
                       "  使用率=50 %",
                       "刷新时间=06-01 10:00:00"}
        << "";
    // Lists with three or five parts are skipped silently; hdd with four zeros is still shown.
    QTest::newRow("vs3 three or five parts give no rows")
        << "vs3"
        << R"({"bw":"1,2,3","mem":"1,2,3,4,5","hdd":"0,0,0,0","reftime":"r"})"
        << QStringList{"硬盘=0 G", "  已用=0 G", "  剩余=0 G", "  使用率=0 %", "刷新时间=r"} << "";
    // -1073741825 / 2^30 truncates to -1; 2^63-1 gives 8589934591; a leading "+" is accepted;
    // 1048575 bytes gives 0 M; an empty usage leaves " %".
    QTest::newRow("vs3 negative and extreme amounts truncate towards zero")
        << "vs3"
        << R"({"bw":"-1073741825,-536870912,9223372036854775807,x",
              "mem":"-9223372036854775808,+1048576,1048575,"})"
        << QStringList{"流量=-1 G",
                       "  已用=0 G",
                       "  剩余=8589934591 G",
                       "  使用率=x %",
                       "内存=-8796093022208 M",
                       "  已用=1 M",
                       "  剩余=0 M",
                       "  使用率= %"}
        << "";
    // Memory's total of 1 M is written before "abc" fails; no rows follow, not even hdd or the
    // refresh time.
    QTest::newRow("vs3 bad part stops the rows")
        << "vs3"
        << R"({"hostname":"h","bw":"1073741824,1,1,1","mem":"1048576,abc,1,1",
              "hdd":"1,1,1,1","reftime":"r"})"
        << QStringList{"名称=h", "流量=1 G", "  已用=0 G", "  剩余=0 G", "  使用率=1 %", "内存=1 M"}
        << "“abc”不是有效的整数";
    // 2^63 does not fit in a signed 64-bit value, so no row is written, the refresh time included.
    QTest::newRow("vs3 amount beyond 64 bits")
        << "vs3"
        << R"({"bw":"9223372036854775808,1,1,1","reftime":"r"})" << QStringList{}
        << "“9223372036854775808”不是有效的整数";
    QTest::newRow("vs3 fraction in the free amount")
        << "vs3"
        << R"({"hdd":"1073741824,0,1.5,9"})" << QStringList{"硬盘=1 G", "  已用=0 G"}
        << "“1.5”不是有效的整数";
    QTest::newRow("vs3 empty amount")
        << "vs3"
        << R"({"mem":",1,1,1"})" << QStringList{} << "“”不是有效的整数";
    QTest::newRow("vs3 blank inside an amount")
        << "vs3"
        << R"({"mem":" 1,1,1,1"})" << QStringList{} << "“ 1”不是有效的整数";
    // Only the three amounts are converted; usage is copied as text.
    QTest::newRow("vs3 usage is not checked")
        << "vs3"
        << R"({"mem":"0,0,0,abc"})"
        << QStringList{"内存=0 M", "  已用=0 M", "  剩余=0 M", "  使用率=abc %"} << "";
    // Values that are not text give no rows and no error.
    QTest::newRow("vs3 resource list that is not text")
        << "vs3"
        << R"({"bw":["1","2","3","4"],"hdd":{"a":1},"mem":5})" << QStringList{} << "";
}

void TestDetails::rows() {
    QFETCH(QString, type);
    QFETCH(QString, record);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);

    const auto parsed = ParseJson(record);
    QVERIFY2(parsed && parsed->is_object(), "test record must be a JSON object");
    // Preset to "stale", so the check below proves that a successful call empties the sink.
    QString fault = QStringLiteral("stale");
    const QList<DetailRow> rows = DetailRowsFor(type, *parsed, &fault);
    QCOMPARE(Flatten(rows), expected);
    QCOMPARE(fault, error);
    // The same record read without an error sink gives the same rows.
    QCOMPARE(Flatten(DetailRowsFor(type, *parsed, nullptr)), expected);
}

void TestDetails::unknownTypeGivesNothing() {
    const Json record = ParseJsonObject(R"({"status":"x","name":"y","reftime":"r"})");
    // Type matching is exact and case sensitive; an unknown type gives no rows and no error.
    for (const char* type : {"", "DS1", "vs4", "Vs3"}) {
        QString fault;
        QVERIFY2(DetailRowsFor(QString::fromLatin1(type), record, &fault).isEmpty(), type);
        QVERIFY(fault.isEmpty());
    }
}

void TestDetails::errorIsClearedOnNextCall() {
    QString fault;
    DetailRowsFor("vs3", ParseJsonObject(R"({"bw":"x,1,1,1"})"), &fault);
    QVERIFY(!fault.isEmpty());
    const QList<DetailRow> rows =
        DetailRowsFor("vs3", ParseJsonObject(R"({"bw":"0,1,1,1"})"), &fault);
    // "0,1,1,1" gives a total, used, free and usage row, four in all, and the earlier error is
    // gone.
    QCOMPARE(rows.size(), 4);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestDetails)
#include "tst_details.moc"
