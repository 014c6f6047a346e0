// The pilots list with 150 pilots: the 5-second refresh of every row (the
// window shown; without and with its repaint), the first fill of an empty list, and
// the flight-strips list refill that connection threads ask for; each
// beside the same rows built without a widget (the copy of the peer table
// and the texts), measured in the same run.
#include "common/peer_record.h"
#include "common/settings.h"
#include "controls/multi_line_list_ctrl.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/flight_strip_logic.h"
#include "dialogs/peer_rows.h"
#include "dialogs/pilot_rows.h"
#include "dialogs/pilots_dlg.h"
#include "tests/dialogs/test_pilots.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// 150 pilots on our frequency with flight plans, a third with a strip.
void FillTable() {
    ClearPeerTable();
    for (int way = 0; way < MAX_WAYS; ++way) {
        char callsign[16];
        std::snprintf(callsign, sizeof callsign, "QAL%d", 100 + way);
        PeerRecord& r = testsupport::PutPilot(way, callsign);
        r.pilotField8 = 2004 + way % 3;
        r.altitude = 3000 + 200 * way;
        r.groundSpeed = 120 + way;
        r.squawk = 1000 + way;
        r.distance = 1852u * static_cast<uint32_t>(way);
        r.flightPlan.flightRules = way % 2 ? 'I' : 'V';
        CopyField(r.flightPlan.route, "DCT QTA UM730 REVMO UN741 ORTAC DCT QQTB");
        if (way % 3 == 0)
            testsupport::PutStrip(r, "REVMO", 90, 35000, 180, 250, 4521);
    }
}

void BM_PilotsRefresh(benchmark::State& state) {
    FillTable();
    CPilotsDlg dlg;
    dlg.Create(nullptr);
    dlg.show();
    dlg.RefreshAllRows();
    QApplication::processEvents();
    for (auto _ : state) {
        dlg.RefreshAllRows();
        if (state.range(0)) QApplication::processEvents();  // the repaint
    }
    state.counters["rows"] = dlg.List()->GetItemCount();
}
BENCHMARK(BM_PilotsRefresh)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PilotsFirstFill(benchmark::State& state) {
    FillTable();
    CPilotsDlg dlg;
    dlg.Create(nullptr);
    dlg.show();
    for (auto _ : state) {
        dlg.DeleteAllRows();
        dlg.RefreshAllRows();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PilotsFirstFill)->Unit(benchmark::kMillisecond);

// Reference: the same rows without the widget.
void BM_PilotRowsOnly(benchmark::State& state) {
    FillTable();
    for (auto _ : state) {
        const std::vector<PeerCopy> pilots =
            SnapshotPeers([](const PeerRecord& r) { return IsListedPilot(r, false); });
        for (const PeerCopy& pilot : pilots)
            benchmark::DoNotOptimize(BuildPilotRow(pilot.record));
    }
}
BENCHMARK(BM_PilotRowsOnly)->Unit(benchmark::kMillisecond);

void BM_StripListFill(benchmark::State& state) {
    FillTable();
    CFlightStripDlg dlg;
    dlg.Create(nullptr);
    dlg.show();
    for (auto _ : state) {
        dlg.FillStripList();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StripListFill)->Unit(benchmark::kMillisecond);

// Reference: the strip rows without the widget.
void BM_StripRowsOnly(benchmark::State& state) {
    FillTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(StripRows());
}
BENCHMARK(BM_StripRowsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
