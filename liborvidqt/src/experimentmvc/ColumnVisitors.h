#pragma once
// What a chamber row and a pooling row of the experiment table show in each column.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/experimentmvc/ColumnData.h"

#include <QVariant>

#include <boost/variant/static_visitor.hpp>

namespace Vostra::LibOrvidQt::ExperimentMvc {

// The data set and the column key, with the lookups every column shares.
class RowVisitor : public boost::static_visitor<QVariant> {
public:
    RowVisitor(const Data::DropletData& dataSet, Population::Index key) : m_data_set(dataSet), m_key(key) {}

protected:
    const Data::Experiment& experiment() const { return m_data_set.experiment(); }
    const Data::Chamber& chamber(const LibOrvid::Index& index) const { return experiment().chamber(index); }
    const std::vector<LibOrvid::Index>& chambersOf(PoolingIndex pooling) const;
    // The first chamber of the pooling, none for a pooling without chambers.
    const Data::Chamber* firstChamberOf(PoolingIndex pooling) const;
    bool isPooled(const LibOrvid::Index& index) const;
    // The chamber's sample in the key's channel; none when it has no record for it.
    const Data::ChannelSample* sampleOf(const Data::Chamber& chamber) const;
    Data::PopulationStatistics statisticsOf(const LibOrvid::Index& index) const;
    Population::Index population() const { return m_key; }
    bool hasSpecificNegatives() const;

    const Data::DropletData& m_data_set;
    Population::Index m_key;
};

#define VEXOR_ROW_VISITOR(Name)                                                                                        \
    struct Name : RowVisitor {                                                                                         \
        using RowVisitor::RowVisitor;                                                                                  \
        QVariant operator()(const LibOrvid::Index& chamber) const;                                                     \
        QVariant operator()(PoolingIndex pooling) const;                                                               \
    }

// First columns.
VEXOR_ROW_VISITOR(ChamberNameVisitor);
VEXOR_ROW_VISITOR(PositionVisior);
VEXOR_ROW_VISITOR(ChipIDVisitor);
VEXOR_ROW_VISITOR(ChamberIDVisitor);
VEXOR_ROW_VISITOR(ChipPositionVisitor);
VEXOR_ROW_VISITOR(SampleNameVisitor);
VEXOR_ROW_VISITOR(ChamberContextVisitor);
VEXOR_ROW_VISITOR(SampleValidVisitor);
VEXOR_ROW_VISITOR(SampleInvalidVisitor);
VEXOR_ROW_VISITOR(NbDropletsVisitor);
// Channel columns.
VEXOR_ROW_VISITOR(TypeVisitor);
VEXOR_ROW_VISITOR(CRefVisitor);
VEXOR_ROW_VISITOR(RefDilutionVisitor);
// Population columns.
VEXOR_ROW_VISITOR(DilutionVisitor);
VEXOR_ROW_VISITOR(ConcentrationVisitor);
VEXOR_ROW_VISITOR(NbPosVisitor);
VEXOR_ROW_VISITOR(NbNegVisitor);
VEXOR_ROW_VISITOR(SeparabilityVisitor);
VEXOR_ROW_VISITOR(CMinVisitor);
VEXOR_ROW_VISITOR(CMaxVisitor);
VEXOR_ROW_VISITOR(CI95Visitor);

#undef VEXOR_ROW_VISITOR

} // namespace Vostra::LibOrvidQt::ExperimentMvc
