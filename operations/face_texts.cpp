/*
 * Words a refusal, or a run that stopped midway, for the face that shows it. RefusalText joins the
 * text of DescribeRefusal with one of two remedies, which test the refusal in the same order:
 * busy, damaged, ended, then the rest. RestorableFirst picks out the unfinished set that is
 * neither damaged nor ended, so it has to stay in step with those tests.
 */
#include "operations/face_texts.h"

namespace quiltera {
namespace {

std::string CommandLineRemedy(const RunRefusal& refusal) {
    const std::string& name = refusal.set.name;
    if (refusal.kind == RunRefusal::Kind::Busy) return " Try again when that run has ended.";
    // Tested before `ended`: a set that is both damaged and ended gets the advice to remove it,
    // not to finish it.
    if (refusal.set.Damaged()) {
        return " Look at it with: quiltera-cli backups " + name +
               ", then remove it with: quiltera-cli backups --remove " + name +
               " --force (or run again with --force to write over the files as they are).";
    }
    if (!refusal.set.ended.empty()) {
        return " Its run ended but couldn't close the set: close it with: quiltera-cli backups "
               "--finish " +
               name + ", or put its files back with: quiltera-cli restore " + name + ".";
    }
    return " Put its files back first with: quiltera-cli restore " + name +
           " (or run again with --force to write over them as they are).";
}

std::string WindowRemedy(const RunRefusal& refusal) {
    if (refusal.kind == RunRefusal::Kind::Busy) return " Try again when that run has ended.";
    if (refusal.set.Damaged())
        return " Tools, Backups... shows what can still be read of it, and can remove it.";
    if (!refusal.set.ended.empty())
        return " Its run ended but couldn't close the set: Tools, Backups..., Finish closes it.";
    // Worded as a question because RunWriting passes the whole text to RestoreFirst, where the
    // user answers Yes or No.
    return " Put that run's files back first?";
}

}  // namespace

bool RestorableFirst(const RunRefusal& refusal) {
    return refusal.kind == RunRefusal::Kind::Unfinished && !refusal.set.Damaged() &&
           refusal.set.ended.empty();
}

std::string RefusalText(const RunRefusal& refusal, Face face) {
    return DescribeRefusal(refusal) +
           (face == Face::CommandLine ? CommandLineRemedy(refusal) : WindowRemedy(refusal));
}

std::string FilesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string StoppedNote(std::size_t changed, const std::string& set, Face face) {
    // A lower-case clause, since RethrowWithNote puts it in brackets after the error's own text.
    if (face == Face::CommandLine) {
        return "the run had changed " + FilesText(changed) +
               " before it stopped; quiltera-cli restore " + set + " puts them back";
    }
    return "The run had changed " + FilesText(changed) +
           " before it stopped. Tools, \"Backups...\" puts them back: restore the set \"" + set +
           "\".";
}

}  // namespace quiltera
