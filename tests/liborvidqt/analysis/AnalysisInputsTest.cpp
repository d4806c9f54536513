/*
 * Covers what goes into an analysis and what is read back from its state: loading the
 * configuration, choosing the folder of the neural networks, and sorting analysed objects into
 * droplets and artefacts. The file tests work on a temporary home and depend on the order in which
 * files and folders appear there. The state test needs no files and fills the object by hand.
 */
#include "liborvidqt/analysis/AnalysisInputs.h"
#include "liborvidqt/analysis/ZephralVexorBase.h"

#include "liborvid/analysis/ConfigWriter.h"
#include "libutils/RuntimeError.h"
#include "testsupport/TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::Analysis::Config;
using Vostra::LibOrvid::Analysis::Droplet;
using Vostra::TestSupport::TemporaryHome;

namespace {

// ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed but
// carries on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(AnalysisInputs, loadConfigOrDefaultReadsOnlyRegularFiles)
{
    TemporaryHome home;
    Config written;
    written.m_drop_diameter = 99.0;
    const std::string file = QDir(home.path()).filePath(QStringLiteral("config.yaml")).toStdString();
    std::ofstream(file) << Vostra::LibOrvid::Analysis::configToYaml(written);

    EXPECT_EQ(loadConfigOrDefault(file).m_drop_diameter, 99.0);
    // An empty path, a missing file and a folder all give the default configuration.
    for (const std::string& other : {std::string(), file + ".missing", home.path().toStdString()}) {
        EXPECT_EQ(loadConfigOrDefault(other), Config()) << other;
    }
    // A file that exists but does not parse throws instead of falling back to the defaults.
    std::ofstream(file) << "m_drop_diameter: [not, a, number]";
    EXPECT_THROW(loadConfigOrDefault(file), std::exception);
}

TEST(AnalysisInputs, theNetworkFolderIsTheSharedOneWhenItHoldsTheModel)
{
    TemporaryHome home;
    QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));
    const QString shared = QDir(home.path()).filePath(QStringLiteral("Vostra/NeuralNetworks"));
    const QString user = QDir(home.path()).filePath(QStringLiteral("Vostra/Zephral Vexor/NeuralNetworks"));

    // Without a model name the shared folder is chosen and created, and the user folder is left
    // alone.
    EXPECT_EQ(defaultNeuralNetworksFolder(boost::none), shared.toStdWString());
    EXPECT_TRUE(QDir(shared).exists());
    EXPECT_FALSE(QDir(user).exists());

    // The shared folder lacks the model at this point, so the user folder is chosen and created.
    // Once the file is added below, the same call gives the shared one.
    EXPECT_EQ(defaultNeuralNetworksFolder(std::string("model.onnx")), user.toStdWString());
    EXPECT_TRUE(QDir(user).exists());
    touch(QDir(shared).filePath(QStringLiteral("model.onnx")));
    EXPECT_EQ(defaultNeuralNetworksFolder(std::string("model.onnx")), shared.toStdWString());
}

TEST(AnalysisInputs, aModelNameThatIsAPathIsRefused)
{
    TemporaryHome home;
    // The file really exists where "../../outside.onnx" leads from the shared network folder, so
    // the refusal comes from the name and not from a missing file.
    touch(QDir(home.path()).filePath(QStringLiteral("outside.onnx")));
    for (const std::string name : {"../outside.onnx", "../../outside.onnx", "/etc/passwd", "sub/model.onnx"}) {
        EXPECT_THROW(defaultNeuralNetworksFolder(name), Vostra::LibUtils::RuntimeError) << name;
    }
}

TEST(AnalysisState, validDropletsAndArtefactsSplitTheAnalysedObjects)
{
    using Vostra::LibOrvid::Analysis::ZephralVexorBase;
    ZephralVexorBase state(Config(), {});
    state.imageOffset = {100, 200};
    auto droplet = [](std::size_t x, std::size_t y, std::int32_t status, double fluorescence) {
        Droplet made;
        made.box.center = {x, y};
        made.status = status;
        made.fluorescence = {{0, fluorescence}, {2, 7.0}};
        return made;
    };
    // Status 1 makes a droplet, 11 and 2 make artefacts. The image offset is added to positions,
    // so (1, 2) becomes (101, 202). Fluorescence is rounded to whole numbers: 2.5 gives 3 and 1.49
    // gives 1.
    state.droplets = {droplet(1, 2, 1, 2.5), droplet(3, 4, 0, 9.0), droplet(5, 6, 11, 9.0), droplet(7, 8, 1, 1.49),
                      droplet(9, 10, 2, 9.0)};

    const auto valid = state.validDroplets();
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].position.x(), 101);
    EXPECT_EQ(valid[0].position.y(), 202);
    EXPECT_EQ(valid[0].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{0, 3}, {2, 7}}));
    EXPECT_EQ(valid[1].fluorescence.at(0), 1u);
    EXPECT_EQ(state.artifactPositions(),
              (std::vector<Vostra::LibUtils::SizePoint>{{105, 206}, {109, 210}})); // status 0 is neither

    using Vostra::LibOrvid::Class;
    // One entry per analysed object, in the order of the droplets and whatever their status.
    std::vector<ZephralVexorBase::ClassMap> classes(5, {{0, Class::Negative}});
    classes[2] = {{0, Class::Positive}};
    state.setClasses(classes);
    EXPECT_EQ(state.droplets[2].classes.at(0), Class::Positive); // rejected droplets included
    EXPECT_EQ(state.droplets[4].classes.at(0), Class::Negative);
}
