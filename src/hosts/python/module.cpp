// The zemrak extension module: the machine, one flight as an environment, and a batch of them
// stepped on threads. The package's __init__.py adds the spaces and the Gymnasium base classes.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hosts/python/episode.hpp"
#include "hosts/python/episode_batch.hpp"
#include "hosts/python/key_word_reading.hpp"
#include "hosts/python/observation.hpp"
#include "hosts/python/seeds.hpp"
#include "hosts/python/time_of_day_text.hpp"
#include "machine/machine.hpp"
#include "machine/save_state.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "platform/fatal_error.hpp"
#include "platform/palette.hpp"

namespace py = pybind11;

namespace zemrak {

namespace {

// The observation's shape for one environment.
std::vector<py::ssize_t> observationShape(ObservationKind kind) {
    // The product of these sizes must agree with observationBytes(kind), since the arrays are
    // filled through spans of that length.
    switch (kind) {
        case ObservationKind::screen:
            return {screenHeightPx, screenWidthPx};
        case ObservationKind::rgb:
            return {screenHeightPx, screenWidthPx, 3};
        case ObservationKind::state:
            return {static_cast<py::ssize_t>(stateFieldCount)};
    }
    return {};
}

// Makes the uninitialised array that an observation is written into. With a batch, its size goes
// in front as the first axis: 8 screens of 200 by 320 give the shape (8, 200, 320). The element
// type follows the kind: floats for the state fields, single bytes for pictures.
py::array newObservations(ObservationKind kind, std::optional<py::ssize_t> batch) {
    std::vector<py::ssize_t> shape = observationShape(kind);
    if (batch) {
        shape.insert(shape.begin(), *batch);
    }
    if (kind == ObservationKind::state) {
        return py::array_t<float>(shape);
    }
    return py::array_t<std::uint8_t>(shape);
}

// The writers take raw bytes for every kind, so an array of floats is handed to them as its bytes
// too. The pointer is good only while the array lives.
std::uint8_t* bytesOf(py::array& array) {
    return static_cast<std::uint8_t*>(array.mutable_data());
}

// Views a Python buffer without copying it. The caller owns info, which keeps the buffer exported:
// it must outlive the span returned, so it is an out-parameter and not a local.
std::span<const std::uint8_t> bytesOf(const py::buffer& bytes, py::buffer_info& info) {
    info = bytes.request();
    // The number of dimensions is tested first, because a buffer of none has no strides[0]. A
    // stride other than 1, as in a memoryview taken with [::2], would make the plain pointer and
    // length below cover the wrong bytes.
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1) {
        throw py::type_error("a save state is a bytes-like object of single bytes");
    }
    return {static_cast<const std::uint8_t*>(info.ptr), static_cast<std::size_t>(info.size)};
}

// The bytes object gets a copy of its own, so the vector may be a temporary.
py::bytes toBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An outcome's name as NumPy's "<U6" holds it: six UCS-4 characters, padded with zeros;
// each made once, since a batch writes one per environment at every step.
using OutcomeText = std::array<std::uint32_t, 6>;
// The table below copies whole names into six places, so a longer outcome name must stop the build
// here.
static_assert(std::ranges::all_of(outcomeNames, [](std::string_view name) {
    return name.size() <= std::tuple_size_v<OutcomeText>;
}));
// Built at compile time and indexed by the outcome's number. The places after a short name keep
// the zero they were initialised with, which is NumPy's padding.
constexpr std::array<OutcomeText, outcomeNames.size()> outcomeTextTable = [] {
    std::array<OutcomeText, outcomeNames.size()> texts{};
    for (std::size_t o = 0; o < outcomeNames.size(); ++o) {
        for (std::size_t i = 0; i < outcomeNames[o].size(); ++i) {
            // Going through unsigned char keeps a byte of 128 or more from being sign-extended
            // into a huge character number.
            texts[o][i] = static_cast<unsigned char>(outcomeNames[o][i]);
        }
    }
    return texts;
}();

// Names made once, since an info dictionary is made at every step.
struct InfoNames {
    py::str frame{"frame"};
    py::str energy{"energy"};
    py::str outcome{"outcome"};
    py::str rng{"rng"};
    // The entries stand in the order of outcomeNames and are looked up by the outcome's number.
    // They are listed by hand, so a new outcome needs its entry here too.
    std::array<py::str, outcomeNames.size()> outcomes{py::str(std::string(outcomeNames[0])),
                                                      py::str(std::string(outcomeNames[1])),
                                                      py::str(std::string(outcomeNames[2]))};
};

const InfoNames& infoNames() {
    // Kept for the interpreter's life: destroying Python objects at exit may come too late.
    static const InfoNames* names = new InfoNames();
    return *names;
}

// Reads the machine as the last step or reset left it, so it must be called after that and before
// the next one. It makes Python objects, so the GIL must be held. The outcome is passed in because
// the machine is not asked for it.
py::dict episodeInfo(const Episode& episode, Outcome outcome) {
    const InfoNames& names = infoNames();
    const Machine& machine = episode.machine();
    py::dict info;
    info[names.frame] = py::int_(machine.frame());
    info[names.energy] = py::float_(machine.state().energy);
    info[names.outcome] = names.outcomes[static_cast<std::size_t>(outcome)];
    info[names.rng] = py::int_(machine.generatorState());
    return info;
}

// A whole number from Python (an int, a NumPy integer), refusing floats and the rest.
long long wholeNumber(const py::handle& value, const char* what) {
    // The index protocol is what separates whole numbers from the rest: an int, a bool or a NumPy
    // integer has it, a float does not, so 1.0 is refused instead of being cut to 1.
    if (PyIndex_Check(value.ptr()) == 0) {
        throw py::type_error(std::string(what) + " must be a whole number, not " +
                             std::string(py::str(value.get_type().attr("__name__"))));
    }
    // PyNumber_Index gives a new reference, which is taken over here without counting it again. A
    // null result means that the object's own __index__ raised, and that error is passed on as it
    // is.
    const auto number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number) {
        throw py::error_already_set();
    }
    long long result = 0;
    // A Python int has no upper limit, so 2**63 gets this far and fails only in the cast. It is
    // turned into a ValueError that names the number, where pybind11's own cast error would reach
    // Python as a RuntimeError.
    try {
        result = number.cast<long long>();
    } catch (const py::cast_error&) {
        throw py::value_error(std::string(what) + " " + std::string(py::repr(number)) +
                              " is out of range");
    }
    return result;
}

// Lets None through as no limit and refuses 0 and below. The constructors call it while
// initialising their members, so a bad limit stops them before any episode is built.
std::optional<long long> stepLimit(const std::optional<long long>& maxSteps) {
    if (maxSteps && *maxSteps < 1) {
        throw py::value_error("max_episode_steps must be at least 1, or None for no limit");
    }
    return maxSteps;
}

// The GIL is let go while the game steps, so another Python thread may reach the same object
// meanwhile: it is told so at once instead of racing the step.
class InUse {
public:
    explicit InUse(std::atomic<bool>& flag) : flag_(flag) {
        // The exchange tests and sets the flag in one step, so of two threads arriving together
        // just one gets through. When this throws, the destructor does not run, and the flag stays
        // set for the thread that holds it. The guard does not nest: a method that holds it must
        // not call another that takes it.
        if (flag_.exchange(true, std::memory_order_acquire)) {
            throw std::logic_error(
                "this object is busy in another thread: use each machine or environment from "
                "one thread at a time");
        }
    }
    // The release pairs with the acquire above: the next thread to get the flag sees all that this
    // one wrote to the object.
    ~InUse() { flag_.store(false, std::memory_order_release); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    std::atomic<bool>& flag_;
};

// The Python side of a machine: key words in, the trace line and the pictures out.
class PyMachine {
public:
    explicit PyMachine(const std::string& start) : machine_(startTimeUnits(readTimeOfDay(start))) {}

    void step(const py::object& keys) {
        // Declared before the GIL is released, so it is destroyed after the GIL is back: the
        // object stays marked busy for the whole time the step runs. It also covers the loop over
        // keys, which may run Python code that calls this machine again.
        const InUse use(busy);
        std::vector<Keystroke> keystrokes;
        // A string is itself iterable, so it has to be recognised first: looping over "right"
        // would give the words "r", "i", "g" and so on.
        if (py::isinstance<py::str>(keys)) {
            keystrokes = readKeyWords(keys.cast<std::string>());
        } else {
            for (const py::handle word : keys) {
                if (!py::isinstance<py::str>(word)) {
                    throw py::type_error("key words are strings, like 'right' or 'enter'");
                }
                // All words are read before the machine moves. A bad word anywhere in the sequence
                // therefore throws with the machine still at its last frame.
                keystrokes.push_back(readKeyWord(word.cast<std::string>()));
            }
        }
        // From here on no Python object may be touched. The keystrokes are plain values by now, so
        // the step needs none.
        const py::gil_scoped_release released;
        machine_.step(keystrokes);
    }

    void close() {
        const InUse use(busy);
        const py::gil_scoped_release released;
        machine_.close();
    }

    // The last step's report decides the form: the exit line once the exit sequence has run, and
    // the frame's line otherwise. The tones come from that report, the other values from the game
    // as it stands.
    std::string traceLine() {
        const InUse use(busy);
        const StepReport& report = machine_.lastStep();
        if (report.exit) {
            return exitTraceLine(machine_.game(), report.tones);
        }
        return frameTraceLine(machine_.frame(), machine_.game(), report.tones);
    }

    py::array screen() const {
        const InUse use(busy);
        py::array screen = newObservations(ObservationKind::screen, std::nullopt);
        // The span tells the writer how many bytes the new array holds, so both must be made for
        // the same kind.
        writeObservation(ObservationKind::screen, machine_.shownPage(), machine_.state(),
                         {bytesOf(screen), observationBytes(ObservationKind::screen)});
        return screen;
    }

    py::array rgb() const {
        const InUse use(busy);
        py::array rgb = newObservations(ObservationKind::rgb, std::nullopt);
        writeRgb(machine_.shownPage(), {bytesOf(rgb), observationBytes(ObservationKind::rgb)});
        return rgb;
    }

    py::bytes save() const {
        const InUse use(busy);
        return toBytes(machine_.save());
    }

    // The GIL is kept throughout, since the bytes may belong to a bytearray that another Python
    // thread could change while they are read.
    void load(const py::buffer& bytes) {
        const InUse use(busy);
        py::buffer_info info;
        machine_.load(bytesOf(bytes, info));
    }

    // A reading of the machine, for the properties.
    template <typename Read>
    auto read(Read&& reading) const {
        // The guard is held while the reading runs. The plain auto return type hands back a copy,
        // so no reference into the machine outlives the guard.
        const InUse use(busy);
        return reading(machine_);
    }

    // Mutable, because const readers must mark the object as busy as well.
    mutable std::atomic<bool> busy{false};

private:
    Machine machine_;
};

// One flight as a Gymnasium environment's core; zemrak.Env adds the spaces.
class PyEnv {
public:
    // Members are initialised in the order they are declared, so maxSteps_ has been checked by the
    // time episode_ is built from it.
    PyEnv(const std::string& obsType, std::optional<long long> maxSteps)
        : kind_(observationKind(obsType)), maxSteps_(stepLimit(maxSteps)), episode_(maxSteps_) {}

    py::tuple reset(std::optional<std::uint64_t> seed) {
        const InUse use(busy_);
        {
            // The inner block ends the release early: the GIL must be back before the observation
            // and the info dictionary are made below.
            const py::gil_scoped_release released;
            if (seed) {
                episode_.reset(*seed);
            } else {
                episode_.resetWithNextSeed();
            }
        }
        // No step has been taken yet, so the outcome is given as flight instead of being read from
        // a result.
        return py::make_tuple(observation(), episodeInfo(episode_, Outcome::flight));
    }

    py::tuple step(const py::handle& action) {
        const InUse use(busy_);
        // Converting the action may call its __index__ method, which is Python code, so it comes
        // before the GIL is let go. Only the type and the fit into 64 bits are checked here; the
        // number goes on to the episode as it is.
        const long long chosen = wholeNumber(action, "an action");
        EpisodeStep result;
        {
            const py::gil_scoped_release released;
            result = episode_.step(chosen);
        }
        // The observation and the info are read from the episode after the step, while the reward
        // and the two end flags come from the step's result. All of it happens under the same
        // guard, so the parts belong to one frame.
        return py::make_tuple(observation(), result.reward, result.terminated, result.truncated,
                              episodeInfo(episode_, result.outcome));
    }

    py::bytes cloneState() const {
        const InUse use(busy_);
        return toBytes(episode_.save());
    }

    // As with Machine.load, the caller's bytes are read with the GIL held, and info keeps them
    // exported until the restore returns.
    void restoreState(const py::buffer& bytes) {
        const InUse use(busy_);
        py::buffer_info info;
        episode_.restore(bytesOf(bytes, info));
    }

    std::string traceLine() {
        const InUse use(busy_);
        // The constructor does not begin an episode, so before the first reset there is no frame
        // to report.
        if (!episode_.begun()) {
            throw std::logic_error("no episode has begun: call reset() first");
        }
        Machine& machine = episode_.machine();
        return frameTraceLine(machine.frame(), machine.game(), machine.lastStep().tones);
    }

    // Gives the picture in colour whatever kind the environment observes. An environment of kind
    // state can thus still be shown.
    py::array rgb() const {
        const InUse use(busy_);
        if (!episode_.begun()) {
            throw std::logic_error("no episode has begun: call reset() first");
        }
        return observation(ObservationKind::rgb);
    }

    // This and maxSteps take no guard, because their fields are not written after construction.
    // The seed and the step count change with the episode, so reading them does take it.
    std::string obsType() const { return std::string(observationName(kind_)); }
    std::optional<long long> maxSteps() const { return maxSteps_; }
    std::optional<std::uint64_t> seed() const {
        const InUse use(busy_);
        return episode_.seed();
    }
    long long steps() const {
        const InUse use(busy_);
        return episode_.steps();
    }

private:
    py::array observation() const { return observation(kind_); }
    // Takes no guard of its own, because its callers hold one already and a second would throw.
    // The GIL must be held, since a new array is made.
    py::array observation(ObservationKind kind) const {
        py::array obs = newObservations(kind, std::nullopt);
        episode_.observe(kind, {bytesOf(obs), observationBytes(kind)});
        return obs;
    }

    ObservationKind kind_;
    std::optional<long long> maxSteps_;
    Episode episode_;
    mutable std::atomic<bool> busy_{false};
};

// What the holder of a NumPy array can change in place, without a copy, and how many hold it.
struct ArrayLayout {
    // Python's reference count of the array. A count of 1 means that the Results object alone
    // holds it.
    py::ssize_t holders = 0;
    const void* data = nullptr;
    const PyObject* type = nullptr;
    py::ssize_t dimensions = 0;
    // Four places are enough for the largest array made here, a batch of rgb pictures:
    // environments, rows, columns and colours.
    std::array<py::ssize_t, 4> shape{};
    std::array<py::ssize_t, 4> strides{};
    bool writeable = false;

    // Leaves out the holders, which may differ between two looks at an unchanged array; free()
    // tests them by themselves.
    bool sameAs(const ArrayLayout& other) const {
        return data == other.data && type == other.type && dimensions == other.dimensions &&
               shape == other.shape && strides == other.strides && writeable == other.writeable;
    }
};

// Takes the array by reference: a copy would raise the very count that is being read.
ArrayLayout layoutOf(const py::array& array) {
    ArrayLayout layout{array.ref_count(), array.data(), array.dtype().ptr(), array.ndim()};
    // NumPy lets a holder reshape an array in place, even to more than four dimensions. Such a
    // shape does not fit and is not recorded, but the count of dimensions alone already makes it
    // differ from the layout first made.
    if (layout.dimensions > static_cast<py::ssize_t>(layout.shape.size())) {
        return layout;
    }
    for (py::ssize_t i = 0; i < layout.dimensions; ++i) {
        layout.shape[static_cast<std::size_t>(i)] = array.shape(i);
        layout.strides[static_cast<std::size_t>(i)] = array.strides(i);
    }
    layout.writeable = array.writeable();
    return layout;
}

// Many flights stepped at once; zemrak.VectorEnv adds the spaces.
class PyVectorEnv {
public:
    // batch_ must stay the first member: actions_ takes its size from it, and the limit kept in
    // maxSteps_ has passed stepLimit while batch_ was being built.
    PyVectorEnv(int numEnvs, int numThreads, const std::string& obsType,
                std::optional<long long> maxSteps)
        : batch_(checkedCount(numEnvs), threadCount(numEnvs, numThreads), observationKind(obsType),
                 stepLimit(maxSteps)),
          maxSteps_(maxSteps),
          actions_(static_cast<std::size_t>(batch_.size())) {}

    py::tuple reset(const std::vector<std::optional<std::uint64_t>>& seeds) {
        const InUse use(busy_);
        // An empty list stands for no seeds at all. Otherwise the length must match exactly,
        // because the batch looks up each episode's seed by its index.
        if (!seeds.empty() && seeds.size() != static_cast<std::size_t>(batch_.size())) {
            throw py::value_error(
                "reset needs one seed per environment: " + std::to_string(batch_.size()) +
                ", not " + std::to_string(seeds.size()));
        }
        // Chosen while the GIL is held, since this reads reference counts and may make arrays. The
        // batch then writes through plain pointers and needs no Python.
        Results& results = freeResults();
        {
            const py::gil_scoped_release released;
            batch_.reset(seeds, results.outputs);
        }
        return py::make_tuple(results.observations, results.infos());
    }

    py::tuple step(const py::handle& actions) {
        const InUse use(busy_);
        // Runs before anything else is touched, so a wrong action for one environment throws
        // before any of them has stepped.
        checkActions(actions);
        Results& results = freeResults();
        {
            const py::gil_scoped_release released;
            batch_.step(actions_, results.outputs);
        }
        // The tuple and the info dictionary add references to the arrays and do not copy them.
        // That keeps this set from being reused until the caller has let go of it.
        return py::make_tuple(results.observations, results.rewards, results.terminated,
                              results.truncated, results.infos());
    }

    int numEnvs() const { return batch_.size(); }
    int numThreads() const { return batch_.threads(); }
    std::string obsType() const { return std::string(observationName(batch_.kind())); }
    std::optional<long long> maxSteps() const { return maxSteps_; }

private:
    // The arrays one call returns, and where the batch writes into them.
    struct Results {
        // The order of the members matters: the arrays and the outcomes come first, outputs then
        // takes pointers into them, and made records their layout last. The entries of outputs
        // follow the order of the fields in BatchOutputs.
        explicit Results(const EpisodeBatch& batch)
            : observations(newObservations(batch.kind(), batch.size())),
              rewards(batch.size()),
              terminated(batch.size()),
              truncated(batch.size()),
              frames(batch.size()),
              energies(batch.size()),
              generatorStates(batch.size()),
              // NumPy strings as wide as the longest outcome.
              outcomeTexts(py::dtype("<U6"), std::vector<py::ssize_t>{batch.size()}),
              outcomes(static_cast<std::size_t>(batch.size())),
              outputs{bytesOf(observations),     rewards.mutable_data(),
                      terminated.mutable_data(), truncated.mutable_data(),
                      frames.mutable_data(),     energies.mutable_data(),
                      outcomes.data(),           generatorStates.mutable_data()},
              made(layouts()) {}

        // No one else holds any of the arrays, and none was changed in place: the next call
        // may write them again and hand them out as new ones.
        bool free() const {
            const std::array<ArrayLayout, 8> now = layouts();
            for (std::size_t i = 0; i < now.size(); ++i) {
                // A view such as observations[0] holds a reference to its base array, so it counts
                // as a holder and blocks reuse. The layout is compared because a caller may have
                // reshaped an array or made it read-only before dropping it, and would otherwise
                // get it back in that form.
                if (now[i].holders != 1 || !now[i].sameAs(made[i])) {
                    return false;
                }
            }
            return true;
        }

        // Call this after the batch has written its outcomes and with the GIL held. It turns them
        // into text in the array that the dictionary then shares.
        py::dict infos() {
            const InfoNames& names = infoNames();
            // Each entry of a "<U6" array takes 24 bytes, the size of one OutcomeText, so the
            // array can be filled as a row of them.
            auto* text = static_cast<OutcomeText*>(outcomeTexts.mutable_data());
            for (const Outcome outcome : outcomes) {
                *text++ = outcomeTextTable[static_cast<std::size_t>(outcome)];
            }
            py::dict info;
            info[names.frame] = frames;
            info[names.energy] = energies;
            info[names.outcome] = outcomeTexts;
            info[names.rng] = generatorStates;
            return info;
        }

        py::array observations;
        py::array_t<double> rewards;
        py::array_t<bool> terminated;
        py::array_t<bool> truncated;
        py::array_t<std::int64_t> frames;
        py::array_t<float> energies;
        py::array_t<std::int64_t> generatorStates;
        py::array outcomeTexts;
        // The batch writes outcomes here as plain numbers, and infos() translates them. This
        // vector is not handed to Python, so free() need not look at it.
        std::vector<Outcome> outcomes;
        // Raw pointers into the arrays and the vector above, valid as long as those keep their
        // storage. The comparison of data pointers in free() is what guards this between calls.
        BatchOutputs outputs;
        std::array<ArrayLayout, 8> made;

    private:
        std::array<ArrayLayout, 8> layouts() const {
            return {layoutOf(observations),    layoutOf(rewards),     layoutOf(terminated),
                    layoutOf(truncated),       layoutOf(frames),      layoutOf(energies),
                    layoutOf(generatorStates), layoutOf(outcomeTexts)};
        }
    };

    // A set of results that no one holds any more, or a new one. Two are kept: a caller that
    // holds the last call's results while it makes the next call gets the other set.
    Results& freeResults() {
        // Reuse saves making eight arrays at every step. In a loop that rebinds its variables, the
        // first call fills set 0, the second finds it still held and fills set 1, and by the third
        // set 0 is free again.
        for (std::optional<Results>& kept : results_) {
            if (kept && kept->free()) {
                return *kept;
            }
        }
        // Both sets are held or not yet made, so one is replaced, taking turns. Arrays that the
        // caller still holds live on through the caller's references; only this object's hold on
        // them ends.
        std::optional<Results>& replaced = results_[nextReplaced_];
        nextReplaced_ = (nextReplaced_ + 1) % results_.size();
        return replaced.emplace(batch_);
    }

    static int checkedCount(int numEnvs) {
        if (numEnvs < 1) {
            throw py::value_error("num_envs must be at least 1");
        }
        return numEnvs;
    }

    // 0 threads: one per core; no more than there are environments.
    static int threadCount(int numEnvs, int numThreads) {
        if (numThreads < 0) {
            throw py::value_error("num_threads must be 0 (one per core) or more");
        }
        // hardware_concurrency may return 0 when the number of cores is not known, and the lower
        // bound of 1 below covers that. With 4 cores and 8 environments, asking for 0 gives 4
        // threads; asking for 16 with 2 environments gives 2.
        const int wanted =
            numThreads == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : numThreads;
        return std::max(1, std::min(wanted, numEnvs));
    }

    // Copies the actions, once checked, where the step reads them: another Python thread may
    // change the caller's array while the step runs without the GIL.
    void checkActions(const py::handle& actions) {
        // Accepts whatever NumPy can make an array of, lists included. On failure ensure() clears
        // NumPy's error and gives an empty handle, so the error raised here is the one the caller
        // sees.
        const py::array given = py::array::ensure(actions);
        if (!given) {
            throw py::type_error("the actions must be an array of whole numbers");
        }
        // The kind is tested before the conversion to int64 below, which would force floats into
        // whole numbers without a word. Bools have a kind of their own and are refused too, and so
        // is an empty list, which NumPy makes an array of floats.
        const char kind = given.dtype().kind();
        if (kind != 'i' && kind != 'u') {
            throw py::type_error("the actions must be whole numbers, not an array of " +
                                 std::string(py::str(given.dtype())));
        }
        if (given.ndim() != 1 || given.shape(0) != batch_.size()) {
            throw py::value_error("the actions must be one per environment, shape (" +
                                  std::to_string(batch_.size()) + ",), not " +
                                  std::string(py::str(py::tuple(py::cast(std::vector<py::ssize_t>(
                                      given.shape(), given.shape() + given.ndim()))))));
        }
        // No copy when the caller's array is of int64 already.
        const auto chosen =
            py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(given);
        // The conversion asked for C order, so the values lie one after another even when the
        // caller passed a slice with a stride. Unsigned values too large for int64 come out
        // negative and fail the range test below.
        const std::int64_t* values = chosen.data();
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (values[i] < 0 || values[i] >= actionCount) {
                throw py::value_error("action " + std::to_string(values[i]) + " of environment " +
                                      std::to_string(i) +
                                      " is outside the actions 0 to 4 (none, up, down, left, "
                                      "right)");
            }
            // The range test makes the narrowing to a byte lossless. If a later entry throws, the
            // earlier ones are already stored, which does no harm: no step has run, and the next
            // call writes them all again.
            actions_[i] = static_cast<std::uint8_t>(values[i]);
        }
    }

    EpisodeBatch batch_;
    std::optional<long long> maxSteps_;
    std::vector<std::uint8_t> actions_;
    // Empty until the first calls need them, so building the environment makes no result arrays.
    std::array<std::optional<Results>, 2> results_;
    // The set to replace when neither is free; it moves between 0 and 1.
    std::size_t nextReplaced_ = 0;
    std::atomic<bool> busy_{false};
};

}  // namespace

}  // namespace zemrak

// Runs once, when Python imports the module: it registers the exceptions, then the constants, then
// the functions and classes. The names with a leading underscore are meant for the Python classes
// built on top.
PYBIND11_MODULE(_zemrak, m) {
    using namespace zemrak;
    m.doc() = "The ZEMRAK machine and its environments; see the zemrak package.";

    // Each exception is given a built-in base, so Python code can catch either the exact type or
    // simply ValueError or RuntimeError. Other C++ exceptions follow pybind11's own rules:
    // std::invalid_argument becomes ValueError and std::logic_error becomes RuntimeError.
    py::register_exception<SaveStateError>(m, "SaveStateError", PyExc_ValueError);
    py::register_exception<FatalError>(m, "GameStopped", PyExc_RuntimeError);

    m.attr("SAVE_STATE_BYTES") = saveStateBytes;
    m.attr("SCREEN_HEIGHT") = screenHeightPx;
    m.attr("SCREEN_WIDTH") = screenWidthPx;
    // Gathered in a list and published as a tuple, so that the order, which gives each state field
    // its index, cannot be changed from Python.
    py::list fields;
    for (const std::string& name : stateFieldNames()) {
        fields.append(name);
    }
    m.attr("STATE_FIELDS") = py::tuple(fields);
    // The place of a name in this tuple is the action's number.
    py::list actions;
    for (const std::string_view name : actionNames) {
        actions.append(std::string(name));
    }
    m.attr("ACTIONS") = py::tuple(actions);
    py::array_t<std::uint8_t> palette({16, 3});
    for (std::size_t i = 0; i < egaPalette.size(); ++i) {
        palette.mutable_at(i, 0) = egaPalette[i].r;
        palette.mutable_at(i, 1) = egaPalette[i].g;
        palette.mutable_at(i, 2) = egaPalette[i].b;
    }
    // One array serves every user of the module, so it is made read-only once it is filled.
    palette.attr("setflags")(py::arg("write") = false);
    m.attr("PALETTE") = palette;

    // Goes through the hundredths of a second of the day, which are then written as text, so the
    // result can be given to Machine(start=...) as well.
    m.def(
        "seed_start", [](std::uint64_t seed) { return timeOfDayText(seedHundredths(seed)); },
        py::arg("seed"),
        R"(The time of day an episode of this seed starts at, as zemrak-replay's --start takes
it (HH:MM:SS.hh): the first hundredth of clock tick seed mod 1,573,040 of the day.)");
    m.def("next_seed", &nextSeed, py::arg("seed"),
          R"(The seed a reset without a seed plays after an episode of `seed`: SplitMix64's next
output from the state `seed`.)");

    py::class_<PyMachine>(m, "Machine",
                          R"(The game, a frame at a time, on the replay tool's virtual time.

Machine(start="12:00:00") runs the start-up at that time of day (HH:MM:SS or HH:MM:SS.hh);
each step(keys) runs the next frame with the keys typed before it, as a key script's line for
that frame would. After each step, trace_line() is the replay tool's trace line of that frame,
and save() the replay tool's save state.)")
        .def(py::init<const std::string&>(), py::arg("start") = "12:00:00")
        .def("step", &PyMachine::step, py::arg("keys") = py::tuple(),
             R"(Runs the next frame, the keys typed before it, in order.

keys: key words as in key scripts ("right", "left", "up", "down", "enter", "space", "esc",
"'c'" for a printable character, "char:N", "ext:N"), as a sequence of words or as one string
of words separated by spaces. A keystroke that finds the game's keyboard buffer (15 places)
full is lost, as on the PC. Raises ValueError for a word that is not a key word, RuntimeError
after the frame that read Esc (then close() runs the exit sequence).)")
        .def("close", &PyMachine::close,
             "Runs the exit sequence, once, after the step that read Esc.")
        .def("trace_line", &PyMachine::traceLine,
             R"(The replay tool's trace line of the last step, or of the start-up (frame 0) before
any step; after close(), the exit line.)")
        .def(
            "state",
            [](PyMachine& machine) {
                // Parses the same text that trace_line() gives, so the two cannot disagree.
                // traceLine takes the guard itself, so none is taken here.
                return py::module_::import("json").attr("loads")(machine.traceLine());
            },
            "The trace line's fields as a dict, as json.loads reads them.")
        .def("screen", &PyMachine::screen,
             "The shown page: colour numbers 0..15, uint8, 200 rows of 320.")
        .def("rgb", &PyMachine::rgb,
             "The shown page in the game's 16 colours (PALETTE): uint8, 200 x 320 x 3.")
        .def("save", &PyMachine::save,
             R"(The save state, SAVE_STATE_BYTES bytes: everything that decides the rest of the run
and its picture. zemrak-replay --load-state continues it.)")
        .def("load", &PyMachine::load, py::arg("state"),
             R"(Goes on from a save state (bytes), made here or by zemrak-replay --save-state.
Raises SaveStateError, and changes nothing, for bytes that are not a save state of this
version.)")
        .def_property_readonly(
            "frame",
            [](const PyMachine& m) {
                // The properties go through read(), so that a look at the machine from another
                // thread during a step raises an error instead of racing it.
                return m.read([](const Machine& machine) { return machine.frame(); });
            },
            "The number of the last frame run.")
        .def_property_readonly(
            "time",
            [](const PyMachine& m) {
                return m.read([](const Machine& machine) { return machine.now(); });
            },
            "The virtual time, in units of 1/32 clock tick since the midnight before the run.")
        .def_property_readonly(
            "clock",
            [](const PyMachine& m) {
                return m.read([](const Machine& machine) { return machine.clock(); });
            },
            "The game's clock reading at that time, seconds since midnight.")
        .def_property_readonly(
            "rng",
            [](const PyMachine& m) {
                return m.read([](const Machine& machine) { return machine.generatorState(); });
            },
            "The generator's 24-bit state.")
        .def_property_readonly(
            "loop_ended",
            [](const PyMachine& m) {
                return m.read([](const Machine& machine) { return machine.loopEnded(); });
            },
            "A step has read Esc: the game's loop has ended.")
        .def_property_readonly(
            "closed",
            [](const PyMachine& m) {
                return m.read([](const Machine& machine) { return machine.closed(); });
            },
            "The exit sequence has run.");

    // The step limit given here reaches stepLimit through the constructor: None means no limit,
    // and 0 raises ValueError. _reset has no default for its seed, so the caller must pass None to
    // go on with the next seed.
    py::class_<PyEnv>(m, "EnvCore", "What zemrak.Env runs on; use zemrak.Env.")
        .def(py::init<const std::string&, std::optional<long long>>(),
             py::arg("obs_type") = "screen", py::arg("max_episode_steps") = 3000)
        .def("_reset", &PyEnv::reset, py::arg("seed"))
        .def("step", &PyEnv::step, py::arg("action"),
             R"(One frame with the action's key: returns (observation, reward, terminated,
truncated, info). Raises ValueError for an action outside 0..4, TypeError for one that is not
a whole number, RuntimeError when the episode has ended (reset() first).)")
        .def("clone_state", &PyEnv::cloneState,
             "The machine's save state, as Machine.save() gives it.")
        .def("restore_state", &PyEnv::restoreState, py::arg("state"),
             R"(Goes on from a save state. A state in flight goes on with the steps its flight has
taken; another (the title, a wreck, the ending) has ended the episode. Raises SaveStateError,
and changes nothing, for bytes that are not a save state.)")
        .def("trace_line", &PyEnv::traceLine, "The replay tool's trace line of the last frame.")
        .def("_rgb", &PyEnv::rgb)
        .def_property_readonly("obs_type", &PyEnv::obsType, "'screen', 'rgb' or 'state'.")
        .def_property_readonly("max_episode_steps", &PyEnv::maxSteps,
                               "Steps after which an episode is truncated; None: no limit.")
        .def_property_readonly("episode_seed", &PyEnv::seed,
                               "The seed of the current episode; None before the first reset.")
        .def_property_readonly("episode_steps", &PyEnv::steps,
                               "Steps taken in the current episode.");

    // Here _reset takes a list: empty for no seeds, or one entry per environment, where None
    // leaves that environment without a given seed.
    py::class_<PyVectorEnv>(m, "VectorEnvCore", "What zemrak.VectorEnv runs on; use that.")
        .def(py::init<int, int, const std::string&, std::optional<long long>>(),
             py::arg("num_envs"), py::arg("num_threads") = 0, py::arg("obs_type") = "screen",
             py::arg("max_episode_steps") = 3000)
        .def("_reset", &PyVectorEnv::reset, py::arg("seeds"))
        .def("step", &PyVectorEnv::step, py::arg("actions"),
             R"(One frame in every environment: returns (observations, rewards, terminations,
truncations, infos), arrays with one entry per environment. An environment whose episode
ended in the last step is reset instead, its action ignored.)")
        .def_property_readonly("num_envs", &PyVectorEnv::numEnvs)
        .def_property_readonly("num_threads", &PyVectorEnv::numThreads,
                               "The threads that step, the caller's included: the "
                               "num_threads asked for, or one per environment if there are "
                               "fewer environments.")
        .def_property_readonly("obs_type", &PyVectorEnv::obsType)
        .def_property_readonly("max_episode_steps", &PyVectorEnv::maxSteps);
}
