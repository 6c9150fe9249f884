// The filtered list and the pools at show scale (1k, 20k and 50k objects).
// Each figure stands beside a floor measured in the same run:
// - list steps beside a plain virtual wxListCtrl over the same objects doing
//   the same work (filter with the same engine, sort by a column with the
//   properties' comparison, select, show, paint the visible rows), without a
//   row cache;
// - pool operations beside std containers holding the same objects (a
//   std::list with a hash of its iterators; a std::multimap in the natural
//   order of the same key values).
// Prints milliseconds per list step and nanoseconds per pool operation, the
// ratio to the floor, and the growth from 1k to 50k. Needs a display (run
// under xvfb-run).
#include "Library/Dialogs/FilterList.h"
#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/Dialogs/FilterList.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Every list column is one key string property; ValueOf and BenchItem both index the columns 0 to
// 5.
const int kColumns = 6;

// Gives fixed texts from the object number, so every run and both lists see the same values. For n
// = 7: "Fixture" (7 % 3 = 1), "Spot 7", "7", "Maker 7", "Mode 2" and "note 7". Every third number,
// 0 included, is a "Universe".
wxString ValueOf(int n, int column)
{
    switch (column)
    {
    case 0: return n % 3 == 0 ? wxT("Universe") : wxT("Fixture");
    case 1: return wxString::Format(wxT("%s %d"), n % 2 ? wxT("Spot") : wxT("Wash"), n);
    case 2: return wxString::Format(wxT("%d"), n);
    case 3: return wxString::Format(wxT("Maker %d"), n % 17);
    case 4: return wxString::Format(wxT("Mode %d"), n % 5);
    default: return wxString::Format(wxT("note %d"), n % 101);
    }
}

// A show object with six list columns; universes get a row colour.
class BenchItem : public pqObjectWithProperties
{
public:
    // The category property is added first, then the six key properties. PlainList numbers its
    // columns in the order GetKeyProperties returns them.
    explicit BenchItem(int n)
    {
        generic.Init(this, wxT("Generic"));
        AddProperty(&generic);
        const wxChar* labels[kColumns] = {wxT("Description"), wxT("Name"), wxT("ID"),
                                          wxT("Manufacturer"), wxT("Mode"), wxT("Note")};
        for (int i = 0; i < kColumns; ++i)
        {
            columns[i].Init(this, labels[i], wxPG_LABEL, pqPROPERTY_KEY, ValueOf(n, i));
            AddProperty(&columns[i]);
        }
    }
    // The base fills the cell first. Only a cell named "GenericDescription" whose text is
    // "Universe" gets the colour, which means every third object.
    void GetCellInfo(const wxString& name, wxListItem& cell) override
    {
        pqObjectWithProperties::GetCellInfo(name, cell);
        if (name == wxT("GenericDescription") && cell.GetText() == wxT("Universe"))
            cell.SetBackgroundColour(wxColour(40, 60, 90));
    }
    pqCategoryProperty generic;
    pqStringProperty columns[kColumns];
};

// The floor: a plain virtual list over the same objects, without a row
// cache: it filters them with the same filter engine, sorts them by the
// column's property with the properties' own comparison (looked up once per
// object), and reads the texts and colours of the rows it draws from them.
class PlainList : public wxListCtrl
{
public:
    // Builds its columns from a throwaway template's key properties. m_Labels, m_Names and the
    // filter's columns share one index per column. A row the user selects is passed to its object
    // with SetSelected(true, false).
    PlainList(wxWindow* parent, pqPool& pool)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
          m_Filter(&pool.GetList())
    {
        BenchItem templ(0);
        pqPropertyList keys;
        templ.GetKeyProperties(keys);
        int c = 0;
        for (auto node = keys.GetFirst(); node; node = node->GetNext(), ++c)
        {
            m_Labels.push_back(node->GetData()->GetLabel());
            m_Names.push_back(node->GetData()->GetName());
            m_Filter.AddColumn(m_Labels.back(), m_Names.back());
            InsertColumn(c, m_Labels.back(), wxLIST_FORMAT_LEFT, 110);
        }
        Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { m_Rows[e.GetIndex()]->SetSelected(true, false); });
    }
    // The virtual control asks only for the rows it draws, and the text is read from the object on
    // every call because there is no cache.
    wxString OnGetItemText(long item, long column) const override
    {
        return m_Rows[item]->GetDisplayText(m_Names[column]);
    }
    // Asks the object for the cell info of column 0. With no colour the row is drawn plainly.
    // Otherwise the one shared m_Attr is filled and returned, so each call overwrites the last.
    wxItemAttr* OnGetItemAttr(long item) const override
    {
        wxListItem cell;
        m_Rows[item]->GetCellInfo(m_Names[0], cell);
        if (!cell.GetBackgroundColour().IsOk())
            return nullptr;
        m_Attr.SetBackgroundColour(cell.GetBackgroundColour());
        return &m_Attr;
    }
    // Looks up the sort property once per object and then sorts the pairs. Each Compare inside the
    // sort costs no lookup. A stable sort keeps objects with equal keys in their filtered order.
    void SortRows()
    {
        std::vector<std::pair<pqProperty*, pqObjectWithProperties*>> keyed;
        keyed.reserve(m_Rows.size());
        for (auto* o : m_Rows)
            keyed.emplace_back(o->FindPropertyByLabel(m_Labels[m_SortColumn]), o);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first->Compare(b.first) < 0; });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_Rows[i] = keyed[i].second;
    }
    // Filters again from the whole pool and then sorts and paints. The typed text is kept so that
    // InsertSorted can test later objects against it.
    void Apply(const wxString& typed)
    {
        m_Rows.clear();
        pqObjectWithPropertiesPool& found = m_Filter.Filter(typed);
        for (auto node = found.GetFirst(); node; node = node->GetNext())
            m_Rows.push_back(node->GetData());
        m_Typed = typed;
        SortRows();
        ShowRows();
    }
    // Refresh followed by Update paints at once, so a timed step includes drawing the visible
    // rows.
    void ShowRows()
    {
        SetItemCount(static_cast<long>(m_Rows.size()));
        Refresh();
        Update();
    }
    // The column indexes m_Labels, so only 0 to kColumns - 1 are valid.
    void SortBy(int column)
    {
        m_SortColumn = column;
        SortRows();
        ShowRows();
    }
    // Parses the kept text again before Match. With empty text every object is let in. upper_bound
    // puts the new object after any rows with an equal key, which is where the stable sort would
    // put it. Each probe of the binary search looks up the property again.
    void InsertSorted(pqObjectWithProperties* object)
    {
        m_Filter.Parse(m_Typed);
        if (!m_Typed.empty() && !m_Filter.Match(object))
            return;
        const wxString& label = m_Labels[m_SortColumn];
        pqProperty* key = object->FindPropertyByLabel(label);
        auto at = std::upper_bound(m_Rows.begin(), m_Rows.end(), key, [&](pqProperty* k, pqObjectWithProperties* o) {
            return k->Compare(o->FindPropertyByLabel(label)) < 0;
        });
        m_Rows.insert(at, object);
        ShowRows();
    }
    // A linear search; the list is painted again even when the object was not listed.
    void Remove(pqObjectWithProperties* object)
    {
        auto it = std::find(m_Rows.begin(), m_Rows.end(), object);
        if (it != m_Rows.end())
            m_Rows.erase(it);
        ShowRows();
    }
    pqObjectFilter m_Filter;
    std::vector<wxString> m_Labels, m_Names;
    std::vector<pqObjectWithProperties*> m_Rows;
    wxString m_Typed;
    int m_SortColumn = 0;
    // Mutable because OnGetItemAttr is const and hands out its address.
    mutable wxItemAttr m_Attr;
};

using Clock = std::chrono::steady_clock;

// Median time of a step in milliseconds; prepare runs untimed before each.
double TimeMs(int runs, const std::function<void()>& step, const std::function<void()>& prepare = nullptr)
{
    // Returns the median of the runs; with an even count it takes the upper middle value. prepare
    // runs outside the timed span.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// ours and floor are milliseconds for list steps and nanoseconds for pool steps. Print picks the
// unit from the step's name, and a floor of 0 marks a step run alone.
struct Figure
{
    const char* step;
    int n;
    double ours;
    double floor;
};
std::vector<Figure> g_Figures;
// With a step named on the command line only that step of ours runs, many
// times, for a profiler.
const char* g_OnlyStep = nullptr;

// When a single step is named, it runs ten times as often with no floor, and every other step is
// skipped and records nothing.
void AddListFigure(const char* step, int n, int runs, const std::function<void()>& ours,
                   const std::function<void()>& prepare, const std::function<void()>& floor,
                   const std::function<void()>& floorPrepare)
{
    if (g_OnlyStep)
    {
        if (std::string(step) == g_OnlyStep)
            g_Figures.push_back({step, n, TimeMs(runs * 10, ours, prepare), 0});
        return;
    }
    g_Figures.push_back({step, n, TimeMs(runs, ours, prepare), TimeMs(runs, floor, floorPrepare)});
}

// Both lists sit side by side in one frame over one pool, so they paint the same objects at the
// same size. Each step leaves the state the next one expects.
void ListSteps(int n)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(1400, 700));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    frame->SetSizer(sizer);
    std::vector<std::unique_ptr<BenchItem>> items;
    pqPool pool;
    for (int i = 0; i < n; ++i)
    {
        items.push_back(std::make_unique<BenchItem>(i));
        pool.Add(items.back().get(), false);
    }
    // The list is given the pool; the frame is deleted before the pool is cleared at the end.
    auto* list = new pqFilterList(frame, wxID_ANY, &pool, wxT("bench"), wxEmptyString);
    auto* plain = new PlainList(frame, pool);
    sizer->Add(list, 1, wxEXPAND);
    sizer->Add(plain, 1, wxEXPAND);
    frame->Show();
    frame->Layout();
    BenchItem templ(0);
    list->SetColumnsFromObject(&templ);
    pqVirtualObjectList* rows = list->GetList();
    // Fewer runs above 20,000 objects, where each step takes longest.
    const int runs = n > 20000 ? 5 : 9;

    // Forces pending paints of the list and its inner rows, so each timed span includes drawing.
    auto settle = [&] {
        list->GetList()->Update();
        list->Update();
    };
    // The floor is a full Apply, so it filters, sorts and paints all n objects.
    AddListFigure("full refresh", n, runs, [&] {
        list->Refresh();
        settle();
    }, nullptr, [&] { plain->Apply(wxEmptyString); }, nullptr);

    pqFilterComboCtrl* combo = list->GetFilterCombo();
    // A fake clock lets type move time forward by exactly the filter delay and run the due timer.
    // The filter then applies without waiting in real time.
    long long now = 0;
    combo->SetClock([&now] { return now; });
    auto type = [&](const wxString& text) {
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += combo->GetDelay();
        combo->RunDueTimer();
        settle();
    };
    // Each run of the narrowing step starts from "spot", and its prepare sets "spot" again before
    // every run.
    type(wxT("spot"));
    AddListFigure("keystroke narrowing", n, runs, [&] { type(wxT("spot 1")); }, [&] { type(wxT("spot")); },
                  [&] { plain->Apply(wxT("spot 1")); }, [&] { plain->Apply(wxT("spot")); });
    AddListFigure("keystroke widening", n, runs, [&] { type(wxT("spot")); }, [&] { type(wxT("spot 1")); },
                  [&] { plain->Apply(wxT("spot")); }, [&] { plain->Apply(wxT("spot 1")); });
    // Both filters are cleared, so the steps below see all n objects.
    type(wxEmptyString);
    plain->Apply(wxEmptyString);

    // Ctrl+A selects every object; a click on the Name heading sorts.
    auto deselectAll = [&] {
        pool.DeselectAll(true);
        settle();
    };
    // Ctrl+A is sent to the inner rows as a key event. The prepare deselects everything with
    // notification. The floor selects its rows one by one.
    AddListFigure("select all", n, runs, [&] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'A';
        key.SetControlDown(true);
        key.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(key);
        settle();
    }, deselectAll, [&] {
        for (long r = 0; r < plain->GetItemCount(); ++r)
            plain->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        plain->Update();
    }, [&] {
        // An index of -1 clears the selection from every row of the control.
        plain->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        pool.DeselectAll(false);
    });
    // Alternates between columns 1 and 3, so each run sorts by a column other than the last one.
    // Ours and the floor share this variable.
    int sortColumn = 1;
    AddListFigure("sort by a column", n, runs, [&] {
        wxListEvent click(wxEVT_LIST_COL_CLICK, rows->GetId());
        click.SetEventObject(rows);
        click.m_col = sortColumn;
        rows->GetEventHandler()->ProcessEvent(click);
        sortColumn = sortColumn == 1 ? 3 : 1;
        settle();
    }, nullptr, [&] {
        plain->SortBy(sortColumn);
        sortColumn = sortColumn == 1 ? 3 : 1;
    }, nullptr);
    // The last select-all run left everything selected.
    deselectAll();

    // One object added while the list is open, then removed again.
    BenchItem extra(n / 2 + 1);
    // Three times the runs, since one insertion is short. The prepare removes the object again, so
    // every run adds it to the same n objects.
    AddListFigure("add one object", n, runs * 3, [&] {
        pool.Add(&extra, true);
        settle();
    }, [&] { pool.Remove(&extra, true); }, [&] { plain->InsertSorted(&extra); }, [&] { plain->Remove(&extra); });
    // Removed before the pool is cleared, so the pool no longer refers to this local object.
    pool.Remove(&extra, true);
    std::printf("  (n=%d: list shows %d rows, %lu full sorts)\n", n, rows->GetItemCount(), rows->GetFullSortCount());
    delete frame;
    pool.Clear(false, false, false);
}

// --- pools ----------------------------------------------------------------

double NsPerOp(int n, const std::function<void()>& work)
{
    // The middle of five timings, each divided by n, gives a time per operation.
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
    {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

struct NaturalLess
{
    // Orders by the first value, then the second, treating a CompareValues result of 1 as
    // "before". Pairs equal in both stay side by side in the multimap.
    bool operator()(const std::pair<wxString, wxString>& a, const std::pair<wxString, wxString>& b) const
    {
        const int r = pqSortedPool::CompareValues(a.first, b.first);
        if (r != 0)
            return r == 1;
        return pqSortedPool::CompareValues(a.second, b.second) == 1;
    }
};

// The fixed seeds make every run alike. Shuffled ids mean objects arrive out of key order. A
// second shuffle means lookups and removals do not follow the insertion order.
void PoolSteps(int n)
{
    std::vector<std::unique_ptr<BenchItem>> items;
    std::vector<pqObjectWithProperties*> objects;
    std::vector<int> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ids[static_cast<size_t>(i)] = i;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
    for (int i = 0; i < n; ++i)
    {
        items.push_back(std::make_unique<BenchItem>(ids[static_cast<size_t>(i)]));
        objects.push_back(items.back().get());
    }
    std::vector<pqObjectWithProperties*> order = objects;
    std::shuffle(order.begin(), order.end(), std::mt19937(2));

    // Plain pool against a std::list with a hash of its iterators.
    {
        pqPool pool;
        std::list<pqObjectWithProperties*> list;
        std::unordered_map<pqObjectWithProperties*, std::list<pqObjectWithProperties*>::iterator> where;
        // Clear runs inside the timed span, and the floor clears its containers too.
        const double add = NsPerOp(n, [&] {
            pool.Clear(false);
            for (auto* o : objects)
                pool.Add(o, true);
        });
        const double addFloor = NsPerOp(n, [&] {
            list.clear();
            where.clear();
            for (auto* o : objects)
            {
                // The floor erases an entry that is already present before inserting it, so an
                // object is never held twice.
                auto it = where.find(o);
                if (it != where.end())
                    list.erase(it->second);
                where[o] = list.insert(list.end(), o);
            }
        });
        g_Figures.push_back({"pool add", n, add, addFloor});
        // The hits are added up and read after the loops, so the lookup results are used.
        long hits = 0;
        g_Figures.push_back({"pool contains", n, NsPerOp(n, [&] {
                                 for (auto* o : order)
                                     hits += pool.Contains(o);
                             }),
                             NsPerOp(n, [&] {
                                 for (auto* o : order)
                                     hits += where.count(o);
                             })});
        // Removals are timed by hand over three rounds, with the middle round kept. Refilling
        // happens outside the timed span.
        std::vector<double> ours, floor;
        for (int i = 0; i < 3; ++i)
        {
            for (auto* o : objects)
                pool.Add(o, false);
            auto start = Clock::now();
            for (auto* o : order)
                pool.Remove(o, true);
            ours.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n);
            for (auto* o : objects)
                where[o] = list.insert(list.end(), o);
            start = Clock::now();
            for (auto* o : order)
            {
                auto it = where.find(o);
                list.erase(it->second);
                where.erase(it);
            }
            floor.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n);
        }
        std::sort(ours.begin(), ours.end());
        std::sort(floor.begin(), floor.end());
        g_Figures.push_back({"pool remove", n, ours[1], floor[1]});
        if (hits == 42)
            std::puts("");
    }

    // Sorted pool against a multimap in the same natural order of the same
    // key values, read from the objects the same way.
    {
        // The same two properties make up the sorted pool's key string, so the map is ordered by
        // the same values.
        const wxString keys[2] = {wxT("GenericDescription"), wxT("GenericID")};
        using Map = std::multimap<std::pair<wxString, wxString>, pqObjectWithProperties*, NaturalLess>;
        Map map;
        std::unordered_map<pqObjectWithProperties*, Map::iterator> where;
        auto fillMap = [&] {
            map.clear();
            where.clear();
            for (auto* o : objects)
                where[o] = map.emplace(std::make_pair(o->FindProperty(keys[0])->GetValueAsString(),
                                                      o->FindProperty(keys[1])->GetValueAsString()),
                                       o);
        };
        auto sorted = std::make_unique<pqSortedPool>(wxT("GenericDescription,GenericID"));
        // Each fill builds a new sorted pool, so the timing includes destroying the previous one.
        auto fillPool = [&] {
            sorted = std::make_unique<pqSortedPool>(wxT("GenericDescription,GenericID"));
            for (auto* o : objects)
                sorted->Add(o, false, false);
        };
        g_Figures.push_back({"sorted insert", n, NsPerOp(n, fillPool), NsPerOp(n, fillMap)});
        pqObjectWithProperties* sink = nullptr;
        g_Figures.push_back({"sorted next", n, NsPerOp(n, [&] {
                                 for (auto* o : order)
                                     sink = sorted->GetNext(o, true);
                             }),
                             NsPerOp(n, [&] {
                                 for (auto* o : order)
                                 {
                                     // Past the last entry, the floor takes the first entry.
                                     auto it = std::next(where[o]);
                                     sink = it == map.end() ? map.begin()->second : it->second;
                                 }
                             })});
        std::vector<double> ours, floor;
        for (int i = 0; i < 3; ++i)
        {
            fillPool();
            auto start = Clock::now();
            for (auto* o : order)
                sorted->RemoveObject(o);
            ours.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n);
            fillMap();
            start = Clock::now();
            for (auto* o : order)
            {
                auto it = where.find(o);
                map.erase(it->second);
                where.erase(it);
            }
            floor.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n);
        }
        std::sort(ours.begin(), ours.end());
        std::sort(floor.begin(), floor.end());
        g_Figures.push_back({"sorted remove", n, ours[1], floor[1]});
        // sink is read after the loops, so the GetNext results are used.
        if (sink == reinterpret_cast<pqObjectWithProperties*>(1))
            std::puts("");
    }
}

// --show: a list tab of 50,000 objects, filtered, sorted by Name descending,
// with a selection, held on screen (for a screenshot) by the application's
// own main loop for the given seconds (default 60).
void ShowForScreenshot(int seconds)
{
    // Uses the program's own filter list rather than the library one the steps measure.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("50,000 objects"), wxPoint(0, 0), wxSize(1200, 800));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
    std::vector<std::unique_ptr<BenchItem>> items;
    pqPool pool;
    for (int i = 0; i < 50000; ++i)
    {
        items.push_back(std::make_unique<BenchItem>(i));
        pool.Add(items.back().get(), false);
    }
    auto* list = new tbFilterList(frame, wxID_ANY, &pool, wxT("Objects"), wxEmptyString);
    sizer->Add(list, 1, wxEXPAND);
    BenchItem templ(0);
    list->SetColumnsFromObject(&templ);
    list->Refresh();
    frame->Show();
    frame->Layout();

    // Once the window is up, as a user would: type, click the Name heading,
    // pick a few rows.
    long long now = 0;
    wxTimer act;
    // Runs one second after the main loop starts, once the window is up. It uses the same fake
    // clock as the timed steps, so the filter applies at once.
    act.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        pqFilterComboCtrl* combo = list->GetFilterCombo();
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(wxT("spot 4"));
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += combo->GetDelay();
        combo->RunDueTimer();
        pqVirtualObjectList* rows = list->GetList();
        wxListEvent click(wxEVT_LIST_COL_CLICK, rows->GetId());
        click.SetEventObject(rows);
        click.m_col = 1;
        rows->GetEventHandler()->ProcessEvent(click);  // Name, descending
        // Four rows of the filtered and sorted list are selected through their objects.
        for (long r : {1L, 2L, 3L, 6L})
            rows->GetRowObject(r)->SetSelected(true);
        std::printf("rows %d, selected %d\n", rows->GetItemCount(), rows->GetSelectedItemCount());
        std::fflush(stdout);
    });
    // The end timer fires at least two seconds in, because main raises smaller values to 2. act
    // therefore always runs first.
    act.StartOnce(1000);
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { wxTheApp->ExitMainLoop(); });
    end.StartOnce(1000 * seconds);
    // The application's main loop runs until the end timer calls ExitMainLoop.
    wxTheApp->OnRun();
    delete frame;
    pool.Clear(false, false, false);
}

// A step's name decides its unit; names starting with "pool" or "sorted" are in nanoseconds. The
// ratio is 0 when no floor was measured.
void Print()
{
    std::printf("\n%-28s %7s %12s %12s %7s\n", "step", "objects", "ours", "floor", "ratio");
    for (const Figure& f : g_Figures)
    {
        const bool pool = std::string(f.step).rfind("pool", 0) == 0 || std::string(f.step).rfind("sorted", 0) == 0;
        std::printf("%-28s %7d %9.3f %s %9.3f %s %6.2fx\n", f.step, f.n, f.ours, pool ? "ns" : "ms", f.floor,
                    pool ? "ns" : "ms", f.floor > 0 ? f.ours / f.floor : 0.0);
    }
    // Pairs the figures of the same step at 1k and 50k. For example, 2 ms at 1k and 80 ms at 50k
    // print 40.0x, against 50x for linear growth. With a single size, no rows are printed.
    std::printf("\n%-28s %14s %14s\n", "growth 1k -> 50k", "ours", "floor");
    for (const Figure& small : g_Figures)
    {
        if (small.n != 1000)
            continue;
        for (const Figure& large : g_Figures)
            if (large.n == 50000 && std::string(large.step) == small.step)
                std::printf("%-28s %13.1fx %13.1fx\n", small.step, large.ours / small.ours, large.floor / small.floor);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    // Our own arguments, taken before the toolkit reads the command line.
    std::vector<int> sizes = {1000, 20000, 50000};
    bool show = false;
    // A number as the first argument keeps only that size; a second argument then names the one
    // list step to run.
    if (argc > 1 && wxString(argv[1]).IsNumber())
        sizes = {wxAtoi(argv[1])};  // one size only, for profiling
    if (argc > 2 && wxString(argv[1]).IsNumber())
        g_OnlyStep = argv[2];  // and one list step only
    show = argc > 1 && wxString(argv[1]) == wxT("--show");
    const int seconds = show && argc > 2 ? std::max(2, wxAtoi(argv[2])) : 60;
    // The toolkit is shown only the program name, so it does not read these arguments.
    if (argc > 1)
        argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    if (show)
    {
        ShowForScreenshot(seconds);
        wxTheApp->OnExit();
        wxEntryCleanup();
        return 0;
    }
    for (int n : sizes)
    {
        ListSteps(n);
        // Pool steps are left out when a single list step is being profiled.
        if (!g_OnlyStep)
            PoolSteps(n);
    }
    Print();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
