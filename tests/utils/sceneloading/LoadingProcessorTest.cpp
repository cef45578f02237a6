// The runner: strict order, progress, and how a failing or misbehaving step ends a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "utils/sceneloading/LoadingProcessor.h"

namespace utils::sceneloading {
namespace {

/// A step the test finishes by hand; it notes when it starts.
class ManualStep : public Process {
public:
    // The journal is held by reference and shared between steps, so one list shows the order
    // across them. It must outlive the steps.
    ManualStep(std::vector<std::string>& journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}
    void Do(ProcessCompletion onComplete) override {
        _journal.push_back("start " + _name);
        // Keeping the completion instead of calling it leaves the step running until the test
        // reports through it.
        Completion = std::move(onComplete);
    }
    // Empty until Do has run. Tests may call it more than once, or after the processor has been
    // destroyed, to check that such reports are harmless.
    ProcessCompletion Completion;

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

/// A step that reports inside Do: done, failed, or throwing.
class InstantStep : public Process {
public:
    enum class Outcome { Done, Fail, Throw };
    InstantStep(std::vector<std::string>& journal, std::string name,
                Outcome outcome = Outcome::Done)
        : _journal(journal), _name(std::move(name)), _outcome(outcome) {}
    // The end entry is written after the report, so the journal shows whether the processor
    // started the next step inside this call or after it. A throwing step leaves no end entry.
    void Do(ProcessCompletion onComplete) override {
        _journal.push_back("start " + _name);
        switch (_outcome) {
            case Outcome::Done:
                onComplete();
                break;
            case Outcome::Fail:
                onComplete.Fail("[InstantStep] " + _name + " failed");
                break;
            case Outcome::Throw:
                // The exception leaves Do without any report, so the processor has to turn it into
                // a failure itself.
                throw std::runtime_error("[InstantStep] " + _name + " threw");
        }
        _journal.push_back("end " + _name);
    }

private:
    std::vector<std::string>& _journal;
    std::string _name;
    Outcome _outcome;
};

// Adds a progress value to the manual step. Implementing IProgressable is what makes the processor
// count it in its mean.
class ManualProgressStep : public ManualStep, public IProgressable {
public:
    using ManualStep::ManualStep;
    float Progress() const override { return Value; }
    // Set directly by the test and independent of whether the step was started or completed.
    float Value = 0.0f;
};

using Strings = std::vector<std::string>;

TEST(LoadingProcessor, StartsEachStepOnlyWhenThePreviousOneHasFinished) {
    Strings journal;
    auto a = std::make_shared<ManualStep>(journal, "a");
    auto b = std::make_shared<ManualStep>(journal, "b");
    auto c = std::make_shared<InstantStep>(journal, "c");
    auto d = std::make_shared<ManualStep>(journal, "d");
    LoadingProcessor processor;
    processor.AddProcess(a).AddProcess(b).AddProcess(c).AddProcess(d);
    EXPECT_TRUE(journal.empty());  // adding starts nothing

    processor.DoProcess();
    EXPECT_EQ(journal, Strings{"start a"});
    b->Completion();  // b has not been started: its completion is empty and does nothing
    EXPECT_EQ(journal, Strings{"start a"});
    a->Completion();
    EXPECT_EQ(journal, (Strings{"start a", "start b"}));
    a->Completion();  // a second report of a finished step is ignored
    EXPECT_EQ(journal.size(), 2u);
    b->Completion();
    // c finished inside its Do; d was started after c's Do had returned, not inside it.
    EXPECT_EQ(journal, (Strings{"start a", "start b", "start c", "end c", "start d"}));
    EXPECT_FALSE(processor.IsDone());
    d->Completion();
    EXPECT_TRUE(processor.IsDone());
    EXPECT_FALSE(processor.Failed());
    // A processor is good for one run; starting it again after it is done throws instead of
    // quietly doing nothing.
    EXPECT_THROW(processor.DoProcess(), std::logic_error);
}

TEST(LoadingProcessor, ManyStepsFinishingInsideDoRunWithoutNesting) {
    Strings journal;
    LoadingProcessor processor;
    for (int i = 0; i < 20000; ++i)
        processor.AddProcess(std::make_shared<InstantStep>(journal, "s"));
    processor.DoProcess();  // would exhaust the stack if each step started the next inside Do
    EXPECT_TRUE(processor.IsDone());
    // Each step writes a start and an end entry, so 20000 steps make 40000.
    EXPECT_EQ(journal.size(), 40000u);
}

TEST(LoadingProcessor, ProgressIsTheMeanOfTheProgressableSteps) {
    Strings journal;
    LoadingProcessor empty;
    empty.AddProcess(std::make_shared<ManualStep>(journal, "plain"));
    // Without a progressable step there is nothing to average, and the result must be 0 rather
    // than a division by zero.
    EXPECT_FLOAT_EQ(empty.Progress(), 0.0f);

    auto first = std::make_shared<ManualProgressStep>(journal, "first");
    auto second = std::make_shared<ManualProgressStep>(journal, "second");
    LoadingProcessor processor;
    // The plain step in the middle must not count. With values 0.5 and 0 the mean is 0.5 / 2 =
    // 0.25, and with 1.0 and 0.5 it is 1.5 / 2 = 0.75; dividing by three would give 0.5 for the
    // latter.
    processor.AddProcess(first)
        .AddProcess(std::make_shared<ManualStep>(journal, "plain"))
        .AddProcess(second);
    EXPECT_FLOAT_EQ(processor.Progress(), 0.0f);
    first->Value = 0.5f;
    EXPECT_FLOAT_EQ(processor.Progress(), 0.25f);
    first->Value = 1.0f;
    second->Value = 0.5f;
    EXPECT_FLOAT_EQ(processor.Progress(), 0.75f);
}

// Pairs the way a step breaks with the exact text expected in the processor's error, the handler
// and the log. A reported failure and an exception must look the same from outside.
struct FailureCase {
    const char* Name;
    InstantStep::Outcome Outcome;
    const char* Error;
};

class LoadingProcessorFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadingProcessorFailure, EndsTheRunReportsTheErrorAndStartsNothingAfter) {
    const FailureCase& c = GetParam();
    Strings journal;
    auto after = std::make_shared<ManualStep>(journal, "after");
    LoadingProcessor processor;
    // The broken step sits between a good one and one that must not start, so the failure happens
    // in the middle of a run.
    processor.AddProcess(std::make_shared<InstantStep>(journal, "before"))
        .AddProcess(std::make_shared<InstantStep>(journal, "broken", c.Outcome))
        .AddProcess(after);
    Strings reported;
    processor.SetFailureHandler([&](const std::string& e) { reported.push_back(e); });
    // Must exist before DoProcess, because these steps break inside that call and the error is
    // logged there.
    engine::core::LogCapture log;

    processor.DoProcess();
    EXPECT_EQ(journal[0], "start before");
    // Index 1 is the end entry of the first step, so the broken one starts at index 2.
    EXPECT_EQ(journal[2], "start broken");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "start after"), 0);
    // Failure also ends the run: a caller that waits on IsDone alone would not notice it and must
    // ask Failed too.
    EXPECT_TRUE(processor.IsDone());
    EXPECT_TRUE(processor.Failed());
    EXPECT_EQ(processor.Error(), c.Error);
    EXPECT_EQ(reported, Strings{c.Error});
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, c.Error));
    // The step that was not started is dropped from the queue rather than left waiting.
    EXPECT_EQ(processor.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoadingProcessorFailure,
                         ::testing::Values(FailureCase{"Fail", InstantStep::Outcome::Fail,
                                                       "[InstantStep] broken failed"},
                                           FailureCase{"Throw", InstantStep::Outcome::Throw,
                                                       "[InstantStep] broken threw"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LoadingProcessor, AFailureReportedLaterStopsTheRunAndLateReportsAreIgnored) {
    Strings journal;
    auto slow = std::make_shared<ManualStep>(journal, "slow");
    auto next = std::make_shared<ManualStep>(journal, "next");
    LoadingProcessor processor;
    processor.AddProcess(slow).AddProcess(next);
    int failures = 0;
    processor.SetFailureHandler([&](const std::string&) { ++failures; });
    engine::core::LogCapture log;
    processor.DoProcess();
    // This failure arrives after DoProcess has returned, so it travels through the stored
    // completion instead of the call that started the step.
    slow->Completion.Fail("[ManualStep] slow gave up");
    slow->Completion();                           // too late: the run is over
    slow->Completion.Fail("[ManualStep] again");  // reported once only
    EXPECT_EQ(journal, Strings{"start slow"});
    // The count stays at 1 and the error keeps the first text, so neither late report reopened or
    // changed the ended run.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(processor.Error(), "[ManualStep] slow gave up");
}

TEST(LoadingProcessor, ACompletionArrivingAfterTheProcessorIsGoneDoesNothing) {
    Strings journal;
    auto step = std::make_shared<ManualStep>(journal, "orphan");
    auto next = std::make_shared<ManualStep>(journal, "next");
    {
        // The processor dies while its first step is running. The test's shared pointers keep both
        // steps alive, so the stored completion can still be called.
        LoadingProcessor processor;
        processor.AddProcess(step).AddProcess(next);
        processor.DoProcess();
    }
    step->Completion();
    // A start entry for the second step would mean that the completion still reached the destroyed
    // processor's queue.
    EXPECT_EQ(journal, Strings{"start orphan"});
}

TEST(LoadingProcessor, RefusesANullStep) {
    LoadingProcessor processor;
    // The null is refused when it is added, so the error appears at the faulty call and not in the
    // middle of a run.
    EXPECT_THROW(processor.AddProcess(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace utils::sceneloading
