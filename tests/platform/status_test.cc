/*
 * Checks Status as callers see it: each factory sets one kind that exactly one predicate answers,
 * and ToString puts a kind prefix before the message. Kinds turns all the predicate answers into
 * one string, so a single comparison shows any kind that is extra or missing. The other tests pin
 * that the message passes through byte for byte, and that copying, moving and reassigning carry
 * both the kind and the message.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qav {
namespace {

// Which predicates a status answers true.
std::string Kinds(const Status& s) {
  // Each predicate that answers true adds its name and a trailing blank, in this fixed order. A
  // status that answered two predicates would give, say, "ok not-found ", which no expected string
  // matches.
  std::string kinds;
  if (s.ok()) kinds += "ok ";
  if (s.IsNotFound()) kinds += "not-found ";
  if (s.IsCorruption()) kinds += "corruption ";
  if (s.IsInvalidArgument()) kinds += "invalid-argument ";
  if (s.IsIOError()) kinds += "io-error ";
  if (s.IsNotSupported()) kinds += "not-supported ";
  return kinds;
}

TEST(StatusTest, EachKindAnswersToItsOwnPredicateOnly) {
  struct Case {
    Status status;
    const char* kinds;
    const char* text;
  } const cases[] = {
      {Status(), "ok ", "OK"},
      {Status::OK(), "ok ", "OK"},
      {Status::NotFound("qavprint.tmp does not exist"), "not-found ",
       "Not found: qavprint.tmp does not exist"},
      {Status::Corruption("line 3: the field count"), "corruption ",
       "Corruption: line 3: the field count"},
      {Status::InvalidArgument("--to: \"x\" is not a date"), "invalid-argument ",
       "Invalid argument: --to: \"x\" is not a date"},
      {Status::IOError("cannot write r.pdf"), "io-error ", "IO error: cannot write r.pdf"},
      {Status::NotSupported("no print spooler"), "not-supported ",
       "Not supported: no print spooler"},
  };
  for (const Case& c : cases) {
    // The expected text doubles as the failure note, so a wrong kind names its case.
    EXPECT_EQ(Kinds(c.status), c.kinds) << c.text;
    EXPECT_EQ(c.status.ToString(), c.text);
  }
}

TEST(StatusTest, TheMessageIsKeptAsGivenAndSuccessHasNone) {
  EXPECT_EQ(Status::OK().message(), "");
  // Code page 850 and several lines pass unchanged.
  const std::string lines = "A.txt:1: \x82s\nB.txt:2: 90 characters";
  // Byte 0x82 and the newline must come back unchanged, so the message is neither transcoded nor
  // split into lines.
  EXPECT_EQ(Status::Corruption(lines).message(), lines);
  // A failure is a failure even without words.
  EXPECT_FALSE(Status::IOError("").ok());
}

TEST(StatusTest, CopiesAndMovesKeepTheKindAndTheMessage) {
  const Status original = Status::NotFound("FORMS\\KARVELOT.QPN");
  Status copy = original;
  EXPECT_TRUE(copy.IsNotFound());
  EXPECT_EQ(copy.message(), "FORMS\\KARVELOT.QPN");
  Status moved = std::move(copy);
  EXPECT_EQ(moved.ToString(), original.ToString());
  // Assigning OK over a status that holds a failure must clear its message as well as its kind.
  moved = Status::OK();
  EXPECT_TRUE(moved.ok());
  EXPECT_EQ(moved.message(), "");
  // Moving from the copy leaves the original's kind untouched.
  EXPECT_TRUE(original.IsNotFound());
}

}  // namespace
}  // namespace qav
